#pragma once
// The Settings.ini sections of every mode, registered with a settings store.
// Called by whoever creates the store (the main window, the command line,
// tests) before its Load: registration is an explicit call, so nothing
// depends on which object files the linker keeps.

namespace absorbix {

class TSysSettings;

// Registers spectrum, kinetics, photometric, quantitative, DNA/protein and
// pesticide, in the order their sections are written.
void RegisterModeSettings(TSysSettings& store);

}  // namespace absorbix
