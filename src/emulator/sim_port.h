#pragma once
// The in-process emulator as a serial port: "sim" or "sim:key=value,...".

#include <memory>
#include <string>

#include "instrument/serial_port.h"

namespace absorbix::sim {

std::unique_ptr<SerialPort> CreateSimPort(const std::string& name);

}  // namespace absorbix::sim
