#pragma once
// Runs the built absorbix-cli as a user would and collects what it printed.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace absorbix::test {

struct CliResult {
    int exitCode = -1;
    QString out, err;
};

// `input` is written to its standard input, which is then closed. A run that
// outlives `timeoutMs` is killed.
CliResult RunCli(const QStringList& args, const QByteArray& input = {}, int timeoutMs = 120000);

// Runs absorbix-cli and kills it with SIGKILL, as a crash would end it, as
// soon as what it printed on stderr so far satisfies `killNow`; `err` is
// everything it printed before it died, `exitCode` -1 when it was killed.
// A run that ends first is returned as it ended.
CliResult RunCliKilledWhen(const QStringList& args, const std::function<bool(const QString& err)>& killNow,
                           int timeoutMs = 120000);

}  // namespace absorbix::test
