// ports, connect, init
#include "cli/cli_command.h"
#include "cli/instrument_steps.h"
#include "instrument/port_registry.h"

namespace absorbix::cli {
namespace {

// Takes no arguments and prints each serial port ListSerialPorts finds, then each registered port
// kind, one name a line; any argument gives kExitUsage.
int RunPorts(CliContext&, const QStringList& args) {
    if (!args.isEmpty()) return kExitUsage;
    for (const std::string& p : ListSerialPorts()) PrintOut(QString::fromStdString(p));
    for (const std::string& k : RegisteredPortKinds()) PrintOut(QString::fromStdString(k));
    return kExitOk;
}

// Without an instrument from requireInstrument the command ends with kExitCannotRun; otherwise the
// exit code is whatever Connect returns.
int RunConnect(CliContext& ctx, const QStringList& args) {
    if (!args.isEmpty()) return kExitUsage;
    auto inst = ctx.requireInstrument();
    if (!inst) return kExitCannotRun;
    return Connect(ctx, *inst);
}

// Same argument and instrument checks as RunConnect; the exit code is the one Initialize returns.
int RunInit(CliContext& ctx, const QStringList& args) {
    if (!args.isEmpty()) return kExitUsage;
    auto inst = ctx.requireInstrument();
    if (!inst) return kExitCannotRun;
    return Initialize(ctx, *inst);
}

const CliCommandRegistrar regPorts{{"ports", "", "List serial ports, one a line, and the emulator (sim).", &RunPorts}};
const CliCommandRegistrar regConnect{
    {"connect", "", "Connect the first instrument of Settings.ini.", &RunConnect}};
const CliCommandRegistrar regInit{
    {"init", "", "Connect if needed and run the instrument's self test.", &RunInit}};

}  // namespace
}  // namespace absorbix::cli
