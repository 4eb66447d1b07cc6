// absorbix-cli [--home DIR] [--port NAME] [--frame-log FILE] COMMAND [ARGS]
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/interrupt.h"
#include "emulator/sim_port.h"
#include "instrument/frame_log.h"

using namespace absorbix;
using namespace absorbix::cli;

// Prints the global options, then every command with its usage and help, sorted by name on a local
// copy of the command list in byte-wise string order.
static void PrintUsage(FILE* out) {
    std::fprintf(out,
                 "usage: absorbix-cli [--home DIR] [--port NAME] [--frame-log FILE] COMMAND [ARGS]\n"
                 "       absorbix-cli --help | --version\n\n"
                 "  --home DIR        program folder (default $ABSORBIX_HOME, else ~/.local/share/Absorbix)\n"
                 "  --port NAME       serial port: a device path such as /dev/ttyUSB0, or sim\n"
                 "  --frame-log FILE  append every frame sent and received to FILE\n\n"
                 "commands:\n");
    auto cmds = CliCommands();
    std::sort(cmds.begin(), cmds.end(), [](const CliCommand& a, const CliCommand& b) {
        return std::string(a.name) < b.name;
    });
    for (const auto& c : cmds) std::fprintf(out, "  %s %s\n      %s\n", c.name, c.usage, c.help);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Absorbix"));
    InstallInterruptHandler();
    sim::RegisterSimulatedPort();

    CliContext ctx;
    QStringList args = app.arguments().mid(1);
    // Only leading arguments that start with "--" are global options; the first other argument is
    // the command, and everything after it goes to the command unparsed.
    while (!args.isEmpty() && args.first().startsWith(QLatin1String("--"))) {
        const QString opt = args.takeFirst();
        // --help and --version act at once, before the check that an option has a value.
        if (opt == QLatin1String("--help")) {
            PrintUsage(stdout);
            return kExitOk;
        }
        if (opt == QLatin1String("--version")) {
            std::printf("absorbix-cli %s\n", ABSORBIX_VERSION);
            return kExitOk;
        }
        // An option given last, with nothing after it, is a usage error, e.g. "absorbix-cli
        // --port".
        if (args.isEmpty()) {
            PrintError(QStringLiteral("%1 needs a value").arg(opt));
            return kExitUsage;
        }
        if (opt == QLatin1String("--home")) ctx.home = args.takeFirst();
        else if (opt == QLatin1String("--port")) ctx.port = args.takeFirst();
        else if (opt == QLatin1String("--frame-log")) ctx.frameLog = args.takeFirst();
        else {
            PrintError(QStringLiteral("unknown option %1").arg(opt));
            return kExitUsage;
        }
    }
    if (args.isEmpty()) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    // The frame log is opened before any command runs; failing to open it stops the program with
    // kExitCannotRun.
    if (!ctx.frameLog.isEmpty()) {
        QString error;
        if (!FrameLog::setFile(ctx.frameLog, &error)) {
            PrintError(error);
            return kExitCannotRun;
        }
    }
    const QString name = args.takeFirst();
    for (const auto& c : CliCommands()) {
        if (name != QLatin1String(c.name)) continue;
        const int rc = c.run(ctx, args);
        // On a usage error, the command's own usage line follows whatever message the command
        // printed.
        if (rc == kExitUsage) std::fprintf(stderr, "usage: absorbix-cli %s %s\n", c.name, c.usage);
        return rc;
    }
    // A name that matches no command is a usage error.
    PrintError(QStringLiteral("unknown command %1 (see --help)").arg(name));
    return kExitUsage;
}
