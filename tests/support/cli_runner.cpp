/*
 * Launches the built absorbix-cli under QProcess and returns its exit code, stdout and stderr as a
 * CliResult. RunCli feeds optional standard input and waits up to the time limit. RunCliKilledWhen
 * instead polls stderr in 50 ms steps and sends SIGKILL as soon as the predicate accepts the text
 * gathered so far.
 */
#include "support/cli_runner.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QElapsedTimer>
#include <csignal>

namespace absorbix::test {

namespace {

// Both runners call this before start; it copies the caller's environment and adds
// ABSORBIX_LIB_DIR from the build-time constant.
void Prepare(QProcess& p) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ABSORBIX_LIB_DIR"), QStringLiteral(ABSORBIX_LIB_DIR));
    p.setProcessEnvironment(env);
}

}  // namespace

CliResult RunCliKilledWhen(const QStringList& args, const std::function<bool(const QString& err)>& killNow,
                           int timeoutMs) {
    QProcess p;
    Prepare(p);
    p.start(QStringLiteral(ABSORBIX_BIN_DIR "/absorbix-cli"), args);
    p.waitForStarted();
    p.closeWriteChannel();
    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    bool killed = false;
    // The predicate is given all of stderr accumulated so far, not just the newest chunk, so a
    // message split across two reads still matches.
    while (p.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs) {
        p.waitForReadyRead(50);
        err += p.readAllStandardError();
        if (killNow(QString::fromUtf8(err))) {
            ::kill(static_cast<pid_t>(p.processId()), SIGKILL);
            killed = true;
            break;
        }
    }
    if (!killed && p.state() != QProcess::NotRunning) p.kill();
    p.waitForFinished();
    // Whatever reached the pipe was printed before the process died.
    err += p.readAllStandardError();
    // A process ended by SIGKILL exits as CrashExit, which is reported as exit code -1.
    const bool crashed = p.exitStatus() == QProcess::CrashExit;
    return {crashed ? -1 : p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(err)};
}

CliResult RunCli(const QStringList& args, const QByteArray& input, int timeoutMs) {
    QProcess p;
    Prepare(p);
    p.start(QStringLiteral(ABSORBIX_BIN_DIR "/absorbix-cli"), args);
    p.waitForStarted();
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace absorbix::test
