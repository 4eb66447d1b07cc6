#pragma once
// Command table of absorbix-cli. Each command file registers itself:
//   static const CliCommandRegistrar reg{{"name", "args", "help", &Run}};

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "instrument/workstation.h"

namespace absorbix::cli {

// Global options and the loaded program folder, shared by all commands.
struct CliContext {
    QString home;
    QString port;      // --port, empty: from Settings.ini
    QString frameLog;  // --frame-log
    Workstation ws;
    bool loaded = false;

    // Loads the program folder on first use; prints the reason and returns
    // false when that fails.
    bool load();
    // The current instrument, or a printed reason and nullptr.
    std::shared_ptr<TInstrumentRec> requireInstrument();
};

struct CliCommand {
    const char* name;
    const char* usage;
    const char* help;
    int (*run)(CliContext& ctx, const QStringList& args);
};

std::vector<CliCommand>& CliCommands();

struct CliCommandRegistrar {
    explicit CliCommandRegistrar(const CliCommand& c) { CliCommands().push_back(c); }
};

// Exit codes.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;   // the run reported failure
constexpr int kExitUsage = 2;     // bad arguments
constexpr int kExitCannotRun = 3; // no instrument, port missing, file unreadable
constexpr int kExitInterrupted = 130;

// Prints "absorbix-cli: <text>" on stderr.
void PrintError(const QString& text);
void PrintOut(const QString& text);

}  // namespace absorbix::cli
