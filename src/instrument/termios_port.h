#pragma once
// A serial port on a device path in raw mode (termios), non-blocking I/O.
// Also works on a pseudo-terminal and on a socket descriptor handed over by
// the in-process emulator (termios settings are skipped for non-terminals).

#include "instrument/serial_port.h"

namespace absorbix {

class TermiosPort : public SerialPort {
public:
    explicit TermiosPort(std::string path);
    ~TermiosPort() override;

    bool open() override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    void flush() override;
    int bytesWaiting() override;
    int read(uint8_t* buf, int n) override;
    bool write(const uint8_t* buf, int n) override;
    int pollFd() const override { return fd_; }

protected:
    // For subclasses that get their descriptor elsewhere (the emulator).
    TermiosPort(std::string name, int) : SerialPort(std::move(name)) {}
    void adopt(int fd) { fd_ = fd; }
    int fd_ = -1;
    bool hungUp_ = false;
};

}  // namespace absorbix
