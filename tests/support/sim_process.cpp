/*
 * Starts absorbix-sim with posix_spawn, with its stdout redirected into a pipe, and reads the
 * first line as the pseudo-terminal path. The destructor sends SIGTERM and reaps the child. A
 * failed pipe or spawn leaves pid_ at -1 and the path empty, so ok() returns false.
 */
#include "support/sim_process.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace absorbix::test {

SimProcess::SimProcess(const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) return;
    std::vector<std::string> argv{std::string(ABSORBIX_BIN_DIR) + "/absorbix-sim"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    // The parent closes the write end after spawning, so if the tool exits the read sees end of
    // file instead of blocking.
    posix_spawn_file_actions_addclose(&fa, out[0]);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, cargv[0], &fa, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return;
    }
    pid_ = pid;
    // First line: the pty path. Give the tool a few seconds to start.
    std::string line;
    for (;;) {
        pollfd p{out[0], POLLIN, 0};
        // Each byte is waited for up to 5 seconds; a timeout, end of file or newline ends the
        // line.
        if (::poll(&p, 1, 5000) <= 0) break;
        char c;
        if (::read(out[0], &c, 1) != 1) break;
        if (c == '\n') break;
        line += c;
    }
    ::close(out[0]);
    ptyPath_ = line;
}

SimProcess::~SimProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status;
        ::waitpid(pid_, &status, 0);
    }
}

}  // namespace absorbix::test
