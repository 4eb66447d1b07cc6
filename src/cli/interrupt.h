#pragma once
// Ctrl-C handling: the first SIGINT/SIGTERM only sets a flag that waits in
// the tool check, so a run is stopped cleanly (Stop, port closed).

namespace absorbix::cli {

void InstallInterruptHandler();
bool Interrupted();

}  // namespace absorbix::cli
