#include "emulator/sim_port.h"

namespace absorbix::sim {

// Placeholder until the emulator lands.
std::unique_ptr<SerialPort> CreateSimPort(const std::string&) { return nullptr; }

}  // namespace absorbix::sim
