#pragma once
// Connect and initialization as the main window runs them, for commands
// that need an instrument.

#include "cli/cli_command.h"

namespace absorbix::cli {

// The program's serial port, or null after printing "Cannot create serial
// port <name>.".
std::shared_ptr<SerialPort> CreatePortOrReport(CliContext& ctx);
// Connects when the instrument is offline. Prints "Connect success!".
// Returns an exit code (kExitOk on success).
int Connect(CliContext& ctx, TInstrumentRec& inst, bool quiet = false);
// Runs the self test, printing each item as "W Lamp: OK" and the outcome.
int Initialize(CliContext& ctx, TInstrumentRec& inst, bool quiet = false);
// Connects and initializes as needed until the instrument is ready.
int EnsureReady(CliContext& ctx, TInstrumentRec& inst, bool quiet = true);

// Whether a wavelength (tenths of nm) lies in the profile's range; prints
// the range and returns false when it does not.
bool InProfileRange(const TInstrumentRec& inst, int tenths);

}  // namespace absorbix::cli
