#pragma once
// Byte transport to the instrument. Implementations: a termios port for a
// device path (/dev/ttyUSB0, /dev/pts/7) and the in-process emulator ("sim").
// Every implementation exposes a file descriptor that becomes readable when
// bytes arrive (or the peer hangs up), so a worker can wait for answers with
// poll() together with its own stop descriptor.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace absorbix {

class SerialPort {
public:
    virtual ~SerialPort() = default;

    const std::string& name() const { return name_; }

    // Opens the port at 57600 8N1, no flow control. On failure returns false
    // and sets errorText to a sentence naming the port and the reason.
    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Discards bytes received and not yet read, and bytes not yet sent.
    virtual void flush() = 0;
    // Bytes that can be read now without waiting; -1 when the link is gone.
    virtual int bytesWaiting() = 0;
    // Reads at most n bytes that are waiting; returns the count (0 if none),
    // -1 when the link is gone.
    virtual int read(uint8_t* buf, int n) = 0;
    // Writes all n bytes (waiting as needed); false when the link is gone.
    virtual bool write(const uint8_t* buf, int n) = 0;
    // Readable when bytes are waiting or the link hung up; -1 when closed.
    virtual int pollFd() const = 0;

    const std::string& errorText() const { return error_; }

protected:
    explicit SerialPort(std::string name) : name_(std::move(name)) {}
    std::string name_;
    std::string error_;
};

// The port name of the in-process emulator.
inline constexpr const char* kSimPortName = "sim";

// Creates the port for a name: "sim" (or "sim:..." with emulator options)
// gives the in-process emulator, anything else a device path. The port is
// returned closed.
std::unique_ptr<SerialPort> CreateSerialPort(const std::string& name);

// Serial ports of this machine (device paths), for choosers; "sim" is not
// included.
std::vector<std::string> ListSerialPorts();

}  // namespace absorbix
