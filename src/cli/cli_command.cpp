/*
 * Holds the shared command table, the two print helpers and CliContext's loading of the program
 * folder, which happens at most once per run and is reused by every command.
 */
#include "cli/cli_command.h"

#include <cstdio>

namespace absorbix::cli {

std::vector<CliCommand>& CliCommands() {
    // A function-local static, so registrars in other files can add commands during static
    // initialisation whatever order the files are initialised in.
    static std::vector<CliCommand> commands;
    return commands;
}

void PrintError(const QString& text) {
    std::fprintf(stderr, "absorbix-cli: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

void PrintOut(const QString& text) {
    std::fprintf(stdout, "%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

bool CliContext::load() {
    // Once loading has succeeded, later calls return at once without reading the folder again.
    if (loaded) return true;
    if (!ws.load(ProgramFolder::Resolve(home))) {
        PrintError(ws.error());
        return false;
    }
    for (const QString& w : ws.warnings()) PrintError(w);
    // A --port value replaces the port read from the folder, and only after a successful load.
    if (!port.isEmpty()) ws.setPortName(port);
    loaded = true;
    return true;
}

std::shared_ptr<TInstrumentRec> CliContext::requireInstrument() {
    if (!load()) return nullptr;
    auto inst = ws.current();
    if (!inst)
        PrintError(QStringLiteral("No instrument is registered in %1.").arg(ws.folder().settingsFile()));
    return inst;
}

}  // namespace absorbix::cli
