// absorbix-cli as a user runs it: connect, init, failures, Ctrl-C.
#include <gtest/gtest.h>

#include "support/cli_runner.h"

#include <QProcess>
#include <QThread>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>

using absorbix::test::CliResult;
using absorbix::test::RunCli;

namespace {

}  // namespace

// Both runs share one home folder under the temporary directory, and no --port is given, so the
// test relies on the CLI's default port answering like the emulator.
TEST(CliInstrumentTest, ConnectAndInitOnTheEmulator) {
    QTemporaryDir tmp;
    const QString home = tmp.filePath("home");
    auto r = RunCli({"--home", home, "connect"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Connect success!\n");

    // The frame log records each exchange as Send:/Recv: lines of hex bytes; the checks pin the
    // first frame sent, require a reply right after it, and require one more exact frame somewhere
    // later in the run.
    const QString log = tmp.filePath("frames.log");
    r = RunCli({"--home", home, "--frame-log", log, "init"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("W Lamp: OK\nD2 Lamp: OK\n"));
    EXPECT_TRUE(r.out.endsWith("Initialization success!\n"));
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(text.startsWith("Send: 5A 04 00 10 01 00 0C 22 38 4E 37\nRecv: 5A")) << text.toStdString();
    EXPECT_TRUE(text.contains("Send: 5A 00 01 20 00 00 DF\n"));
}

TEST(CliInstrumentTest, FailuresGiveReasonsAndExitCodes) {
    QTemporaryDir tmp;
    const QString home = tmp.filePath("home");
    // Each case names the run, the exit code expected and a text that must appear in stdout and
    // stderr joined, so the test does not fix which stream carries the reason.
    struct Case {
        const char* what;
        QStringList args;
        int exitCode;
        const char* needle;  // in stdout+stderr
    } cases[] = {
        {"failing self-test item", {"--home", home, "--port", "sim:fail=1", "init"}, 1, "D2 Lamp: ERR"},
        {"missing port", {"--home", home, "--port", "/dev/absorbix-missing", "connect"}, 3, "/dev/absorbix-missing"},
        {"unknown command", {"--home", home, "frobnicate"}, 2, "unknown command"},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE labels any failure below with the case's name.
        SCOPED_TRACE(c.what);
        const auto r = RunCli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE((r.out + r.err).contains(c.needle)) << (r.out + r.err).toStdString();
    }
    // A program folder without instruments.
    QTemporaryDir empty;
    // An existing but empty folder as home: connect finds no instrument and exits with 3, the same
    // code as the missing port.
    const auto r = RunCli({"--home", empty.path(), "connect"});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains("No instrument")) << r.err.toStdString();
}

TEST(CliInstrumentTest, CtrlCStopsAStalledRunAtOnce) {
    QTemporaryDir tmp;
    QProcess p;
    // The CLI is started directly rather than through RunCli so it can be signalled while running;
    // sim:stall=1 keeps the emulated instrument from answering, so connect waits.
    p.start(QStringLiteral(ABSORBIX_BIN_DIR "/absorbix-cli"),
            {"--home", tmp.filePath("home"), "--port", "sim:stall=1", "connect"});
    ASSERT_TRUE(p.waitForStarted());
    // The 300 ms pause lets the run reach its wait before SIGINT is sent.
    QThread::msleep(300);
    ::kill(static_cast<pid_t>(p.processId()), SIGINT);
    // Waiting at most 5 s bounds how long the stop may take.
    ASSERT_TRUE(p.waitForFinished(5000));
    // 130 is 128 plus SIGINT (signal 2), the usual exit status for a process ended by Ctrl-C.
    EXPECT_EQ(p.exitCode(), 130);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("stopped"));
}
