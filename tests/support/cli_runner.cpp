#include "support/cli_runner.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace absorbix::test {

CliResult RunCli(const QStringList& args, const QByteArray& input, int timeoutMs) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ABSORBIX_LIB_DIR"), QStringLiteral(ABSORBIX_LIB_DIR));
    p.setProcessEnvironment(env);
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
