#pragma once
// Byte transport to the instrument. Implementations: a termios port for a
// device path (/dev/ttyUSB0, /dev/pts/7) and the kinds of port that programs
// register (port_registry.h), such as the simulated instrument.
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

struct TPortRequest;

// Creates the port for a name: a device path (a name with a '/') gives a
// termios port; "<kind>" or "<kind>:<options>" goes to the creator
// registered for that kind (RegisterPortKind), and a kind that nobody
// registered gives a port whose open() fails saying so. The port is
// returned closed.
std::unique_ptr<SerialPort> CreateSerialPort(const std::string& name);
// The same, with the current instrument for the creator of a kind.
std::unique_ptr<SerialPort> CreateSerialPort(const TPortRequest& request);

// Serial ports of this machine (device paths), for choosers; registered
// kinds are not included (RegisteredPortKinds).
std::vector<std::string> ListSerialPorts();

}  // namespace absorbix
