/*
 * Implements SerialPort over a non-blocking descriptor opened from a path. A terminal is set up as
 * a raw 57600 8N1 line; any other descriptor keeps its settings. read returns 0 when nothing is
 * waiting, and write retries with short polls. A hang-up seen by bytesWaiting, read or write sets
 * hungUp_, and all three then fail. Because open returns early while the descriptor is still held,
 * the port must be closed before a new open clears hungUp_.
 */
#include "instrument/termios_port.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace absorbix {

TermiosPort::TermiosPort(std::string path) : SerialPort(std::move(path)) {}

// Closes the descriptor so that destroying the port releases it.
TermiosPort::~TermiosPort() { TermiosPort::close(); }

bool TermiosPort::open() {
    if (fd_ >= 0) return true;
    error_.clear();
    hungUp_ = false;
    // O_NONBLOCK keeps reads and writes from waiting, O_NOCTTY stops the device becoming the
    // controlling terminal, and O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(name_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error_ = "Cannot open serial port " + name_ + ": " + std::strerror(errno);
        return false;
    }
    if (::isatty(fd)) {
        termios tio{};
        if (::tcgetattr(fd, &tio) != 0) {
            error_ = "Cannot configure serial port " + name_ + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        ::cfmakeraw(&tio);
        // Clears two-stop-bit, parity, hardware flow control and the size field, so CS8 sets
        // exactly 8 data bits. CLOCAL ignores modem control lines.
        tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
        tio.c_cflag |= CS8 | CLOCAL | CREAD;
        tio.c_iflag &= ~(IXON | IXOFF | IXANY);
        // With VMIN and VTIME both 0, read returns at once with whatever is there.
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ::cfsetispeed(&tio, B57600);
        ::cfsetospeed(&tio, B57600);
        if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
            error_ = "Cannot configure serial port " + name_ + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
    }
    fd_ = fd;
    return true;
}

void TermiosPort::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

void TermiosPort::flush() {
    if (fd_ < 0) return;
    if (::isatty(fd_)) {
        ::tcflush(fd_, TCIOFLUSH);
        return;
    }
    // A socket has no flush: drain what is waiting.
    uint8_t buf[256];
    // Loops until recv returns 0 or fails, which covers nothing left, end of stream, or a
    // descriptor that is not a socket.
    while (::recv(fd_, buf, sizeof buf, MSG_DONTWAIT) > 0) {
    }
}

int TermiosPort::bytesWaiting() {
    if (fd_ < 0 || hungUp_) return -1;
    int n = 0;
    // An ioctl failure reports -1 but does not set hungUp_.
    if (::ioctl(fd_, FIONREAD, &n) != 0) return -1;
    if (n == 0) {
        // No bytes: tell a hang-up apart from a quiet line.
        pollfd p{fd_, POLLIN, 0};
        // Zero timeout: this only samples the current state.
        if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) {
            hungUp_ = true;
            return -1;
        }
        if (p.revents & POLLIN) {
            // Readable with nothing to read: end of stream on a socket.
            uint8_t c;
            // MSG_PEEK leaves any byte in place for the next read.
            const ssize_t r = ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT);
            if (r == 0) {
                hungUp_ = true;
                return -1;
            }
        }
    }
    return n;
}

int TermiosPort::read(uint8_t* buf, int n) {
    if (fd_ < 0 || hungUp_) return -1;
    const ssize_t r = ::read(fd_, buf, static_cast<size_t>(n));
    if (r > 0) return static_cast<int>(r);
    // A zero return is treated as no data. A closed socket is detected in bytesWaiting instead.
    if (r == 0) return 0;
    // Only errors other than would-block or interrupt mark the link as gone.
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
    hungUp_ = true;
    return -1;
}

bool TermiosPort::write(const uint8_t* buf, int n) {
    if (fd_ < 0 || hungUp_) return false;
    int done = 0;
    // Partial writes advance done. When the descriptor would block, it waits up to 50 ms for
    // POLLOUT and retries, with no overall time limit.
    while (done < n) {
        const ssize_t w = ::write(fd_, buf + done, static_cast<size_t>(n - done));
        if (w > 0) {
            done += static_cast<int>(w);
            continue;
        }
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 50);
            if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
                hungUp_ = true;
                return false;
            }
            continue;
        }
        // Reached for a zero-byte write or a hard error.
        hungUp_ = true;
        return false;
    }
    return true;
}

}  // namespace absorbix
