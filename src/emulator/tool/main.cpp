// absorbix-sim: the emulated spectrophotometer on a pseudo-terminal, for
// programs that talk to a serial device path. Prints the terminal's path as
// the first line on stdout, then serves until SIGINT or SIGTERM.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "emulator/emulator.h"
#include "emulator/sim_connection.h"

namespace {

// This text is printed for --help and after an unknown option.
const char* kUsage =
    "Usage: absorbix-sim [options]\n"
    "Emulates a UV-Vis spectrophotometer on a pseudo-terminal. The terminal's\n"
    "path is printed as the first line; open it as the serial port.\n"
    "\n"
    "  --model N            model TypeID (11, 40, 70, 192; others are generic)\n"
    "  --cell-count N       places in the cell holder\n"
    "  --cells A;B;...      samples in positions 1, 2, ... (blank, black,\n"
    "                       holmium, broadband, bands, flat:A, dye:C[:B:S]);\n"
    "                       others hold a blank. A dilution series for\n"
    "                       standard curves: dye:0.25;dye:0.5;dye:1;dye:0.4\n"
    "                       (with noise=0 the curve is the dye's own line,\n"
    "                       0.8 Abs per unit at 550 nm)\n"
    "  --serial N           the instrument's serial number\n"
    "  --timing MODE        fast, wire (57600 baud pacing) or real\n"
    "  --seed N             noise seed\n"
    "  --fail-item I        self-test item I (from 0) reports an error; repeatable\n"
    "  --fault KIND[=N]     drop=N, corrupt=N, badheader=N, garbage=N, flipbit=N\n"
    "                       (the next N answers), pause=MS (the next answer\n"
    "                       late), stall, hangup (at the next command),\n"
    "                       faultafter=N (the faults begin after N answers)\n"
    "  --option KEY=VALUE   any emulator option (see the option list); repeatable\n"
    "  --frame-log FILE     log every frame: \"Recv: 5A ...\", \"Send: 5A ...\"\n"
    "  --help               this text\n"
    "  --version            the program's version\n";

// A "--flag=value" argument yields the text after its first '='; otherwise the next argument is
// taken and i moves past it. The result is false only when a bare flag is the last argument.
bool TakeValue(int argc, char** argv, int& i, std::string& value) {
    const std::string arg = argv[i];
    const size_t eq = arg.find('=');
    if (arg.rfind("--", 0) == 0 && eq != std::string::npos) {
        value = arg.substr(eq + 1);
        return true;
    }
    if (i + 1 >= argc) return false;
    value = argv[++i];
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> pairs;
    std::vector<std::string> failItems;
    std::string frameLogPath;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // The flag is the argument up to its first '=', so "--model=40" is matched as "--model".
        const std::string flag = arg.substr(0, arg.find('='));
        std::string value;
        if (flag == "--help" || flag == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (flag == "--version") {
            std::cout << "absorbix-sim " << ABSORBIX_VERSION << "\n";
            return 0;
        }
        // A missing value ends the program with status 2; with a key, the value is added as a
        // "key=value" option pair, and with nullptr the caller uses the value itself.
        auto need = [&](const char* key) {
            if (!TakeValue(argc, argv, i, value)) {
                std::cerr << "absorbix-sim: " << flag << " needs a value\n";
                std::exit(2);
            }
            if (key) pairs.push_back(std::string(key) + "=" + value);
        };
        if (flag == "--model") need("model");
        else if (flag == "--cell-count") need("cellcount");
        else if (flag == "--cells") need("cells");
        else if (flag == "--serial") need("serial");
        else if (flag == "--timing") need("timing");
        else if (flag == "--seed") need("seed");
        else if (flag == "--fail-item") {
            need(nullptr);
            failItems.push_back(value);
        } else if (flag == "--fault") {
            need(nullptr);
            // A fault without a count gets one, so "--fault stall" becomes "stall=1".
            if (value.find('=') == std::string::npos) value += "=1";
            pairs.push_back(value);
        } else if (flag == "--option") {
            need(nullptr);
            pairs.push_back(value);
        } else if (flag == "--frame-log") {
            need(nullptr);
            frameLogPath = value;
        } else {
            std::cerr << "absorbix-sim: unknown option " << arg << "\n" << kUsage;
            return 2;
        }
    }
    // Repeated --fail-item values are joined with ';' into one option; items 2 and 5 give
    // "fail=2;5".
    if (!failItems.empty()) {
        std::string list;
        for (const std::string& item : failItems) list += (list.empty() ? "" : ";") + item;
        pairs.push_back("fail=" + list);
    }
    std::string text;
    // All pairs are joined by commas into one option text, for example
    // "model=40,timing=wire,fail=2;5".
    for (const std::string& p : pairs) text += (text.empty() ? "" : ",") + p;

    absorbix::sim::Emulator& emulator = absorbix::sim::Emulator::process();
    std::string error;
    // Bad options end the run before any terminal is created, with the same status 2 as bad
    // arguments.
    if (!emulator.setOptions(text, &error)) {
        std::cerr << "absorbix-sim: " << error << "\n";
        return 2;
    }

    std::ofstream frameLog;
    std::mutex logMutex;
    if (!frameLogPath.empty()) {
        frameLog.open(frameLogPath, std::ios::out | std::ios::trunc);
        if (!frameLog) {
            std::cerr << "absorbix-sim: cannot write " << frameLogPath << ": " << std::strerror(errno) << "\n";
            return 1;
        }
        // The lambda refers to the stream and the mutex, which live in main until after the
        // connection is stopped. The mutex keeps each line whole, and the flush after every line
        // leaves the file complete if the process is killed.
        emulator.setFrameLog([&](const std::string& line) {
            std::lock_guard lock(logMutex);
            frameLog << line << '\n';
            frameLog.flush();
        });
    }

    // Signals are taken by sigtimedwait below, on this thread only.
    sigset_t stopSignals;
    // The stop signals are blocked before the serving thread is started, so that thread inherits
    // the mask and the signals stay pending for sigtimedwait on this thread.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    // O_NOCTTY keeps the new terminal from becoming this process's controlling terminal.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::cerr << "absorbix-sim: cannot create a pseudo-terminal: " << std::strerror(errno) << "\n";
        return 1;
    }
    const char* slaveName = ptsname(master);
    if (!slaveName) {
        std::cerr << "absorbix-sim: no pseudo-terminal name: " << std::strerror(errno) << "\n";
        return 1;
    }
    const std::string slavePath = slaveName;
    // Keep a slave descriptor open ourselves: a program that closes and
    // reopens the terminal then finds the line (and the instrument) still
    // there, and the master never sees a hang-up.
    const int keepSlave = ::open(slavePath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (keepSlave < 0) {
        std::cerr << "absorbix-sim: cannot open " << slavePath << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    // The line is set to raw mode at 57600 baud; if the settings cannot be read, the line keeps
    // its defaults.
    termios tio{};
    if (tcgetattr(keepSlave, &tio) == 0) {
        cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        cfsetispeed(&tio, B57600);
        cfsetospeed(&tio, B57600);
        tcsetattr(keepSlave, TCSANOW, &tio);
    }

    // The master is not a socket, so the connection writes to it without send().
    auto connection = emulator.serve(master, false);
    // The path is printed only once serving has begun, and endl flushes it so a program reading a
    // pipe gets it at once.
    std::cout << slavePath << std::endl;

    int status = 0;
    while (true) {
        // Waking every 200 ms lets the loop notice a connection that ended without a signal.
        timespec tick{0, 200 * 1000 * 1000};
        const int sig = sigtimedwait(&stopSignals, nullptr, &tick);
        if (sig == SIGINT || sig == SIGTERM) break;
        // A connection that stops running on its own ends the program with status 1.
        if (!connection->running()) {
            std::cerr << "absorbix-sim: the line was closed\n";
            status = 1;
            break;
        }
    }
    // The connection is stopped before the kept slave descriptor is closed.
    connection->stop();
    ::close(keepSlave);
    return status;
}
