#pragma once
// Runs the built absorbix-cli as a user would and collects what it printed.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace absorbix::test {

struct CliResult {
    int exitCode = -1;
    QString out, err;
};

// `input` is written to its standard input, which is then closed. A run that
// outlives `timeoutMs` is killed.
CliResult RunCli(const QStringList& args, const QByteArray& input = {}, int timeoutMs = 120000);

}  // namespace absorbix::test
