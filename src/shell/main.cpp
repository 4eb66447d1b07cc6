// absorbix [--home DIR] [--port NAME]
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "emulator/sim_port.h"
#include "shell/main_window.h"
#include "shell/screenshots.h"

using namespace absorbix;

// Prints to stdout for --help and to stderr after a bad option.
static void PrintUsage(FILE* out) {
    std::fprintf(out,
                 "usage: absorbix [--home DIR] [--port NAME]\n"
                 "       absorbix --help | --version\n\n"
                 "  --home DIR   program folder (default $ABSORBIX_HOME, else ~/.local/share/Absorbix)\n"
                 "  --port NAME  serial port: a device path such as /dev/ttyUSB0, or sim\n");
}

// --version is checked in raw argv before anything else, so it wins over every other option
// wherever it appears.
int main(int argc, char** argv) {
    // Answered before the application object is made, so it works without a
    // display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("absorbix %s\n", ABSORBIX_VERSION);
            return 0;
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Absorbix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Absorbix"));
    // Registered before the main window is made, so the ports it can open include the simulated
    // one.
    sim::RegisterSimulatedPort();

    TFormMain::Options options;
    QString screenshotDir;
    // Parses the arguments as QApplication leaves them, and mid(1) drops the program name.
    QStringList args = app.arguments().mid(1);
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        if (opt == QLatin1String("--help") || opt == QLatin1String("-h")) {
            PrintUsage(stdout);
            return 0;
        }
        // Every option left at this point takes a value. An option given last without one prints
        // usage and exits with code 2.
        if (args.isEmpty()) {
            std::fprintf(stderr, "absorbix: %s needs a value\n", qPrintable(opt));
            PrintUsage(stderr);
            return 2;
        }
        if (opt == QLatin1String("--home")) options.home = args.takeFirst();
        else if (opt == QLatin1String("--port")) options.port = args.takeFirst();
        // Renders the main window and the dialogs into PNG files and exits.
        else if (opt == QLatin1String("--screenshots")) screenshotDir = args.takeFirst();
        else {
            std::fprintf(stderr, "absorbix: unknown option %s\n", qPrintable(opt));
            PrintUsage(stderr);
            return 2;
        }
    }
    // A screenshot folder replaces the normal run: no window is shown, and RunScreenshots' result
    // becomes the exit code.
    if (!screenshotDir.isEmpty()) return RunScreenshots(screenshotDir, options);

    TFormMain window(options);
    window.show();
    return app.exec();
}
