#pragma once
// A small synchronous client for tests: sends one command frame on a serial
// port and reads back one answer frame, the way the exam engine does
// (header and length first, then the rest), but with a time limit so a test
// never hangs. Uses only the protocol and the port interface.

#include <cstdint>
#include <optional>
#include <vector>

#include "instrument/protocol.h"
#include "instrument/serial_port.h"

namespace absorbix::test {

// Writes the frame of cmd with the given link byte.
bool SendCommand(SerialPort& port, const TExamCmd& cmd, uint8_t linkByte = 0);
// Reads one frame: 2 bytes, then payload length + 5 more. Empty when the
// time runs out or the line hangs up first.
std::vector<uint8_t> ReceiveFrame(SerialPort& port, int timeoutMs = 2000);
// SendCommand, then ReceiveFrame.
std::vector<uint8_t> Exchange(SerialPort& port, const TExamCmd& cmd, uint8_t linkByte = 0, int timeoutMs = 2000);
// Every byte that arrives within `ms` (for fault tests).
std::vector<uint8_t> ReadFor(SerialPort& port, int ms);
// Waits until bytes are waiting or the line hung up; false on timeout.
bool WaitReadable(SerialPort& port, int timeoutMs);
// The answer decoded, or nothing when ParseFrame rejects it or it is empty.
std::optional<TExamCmd> Decode(const std::vector<uint8_t>& frame);

}  // namespace absorbix::test
