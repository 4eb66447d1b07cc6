/*
 * Connects the process-wide emulator to the serial-port interface. open() applies any option text
 * from the port name, creates a Unix socket pair, keeps one end as this port's descriptor through
 * the termios base, and hands the other end to the emulator to serve. close() shuts the port's end
 * and then stops that connection. write() sends with MSG_NOSIGNAL and marks the line hung up on a
 * hard error. Registration ties the "sim" kind to the port factory, and it first configures the
 * emulator from the instrument profile when the request carries one.
 */
#include "emulator/sim_port.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "emulator/emulator.h"
#include "emulator/sim_connection.h"
#include "instrument/instrument_profile.h"
#include "instrument/port_registry.h"

namespace absorbix::sim {

// The text after the first colon becomes the option text, so "sim:model=40" gives "model=40" and
// plain "sim" gives an empty text; name_ is read because the parameter has already been moved into
// the base.
SimPort::SimPort(std::string name) : TermiosPort(std::move(name), 0) {
    const size_t colon = name_.find(':');
    if (colon != std::string::npos) optionText_ = name_.substr(colon + 1);
}

SimPort::~SimPort() { SimPort::close(); }

bool SimPort::open() {
    // A port that is already open stays as it is and its options are not applied again.
    if (fd_ >= 0) return true;
    error_.clear();
    // A hang-up seen on an earlier connection is forgotten, so a reopened port can write again.
    hungUp_ = false;
    Emulator& emulator = Emulator::process();
    std::string why;
    // Options are applied before any descriptor exists, so a bad option text fails the open
    // without leaving a socket behind.
    if (!optionText_.empty() && !emulator.setOptions(optionText_, &why)) {
        error_ = "Cannot open serial port " + name_ + ": " + why;
        return false;
    }
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
        error_ = "Cannot open serial port " + name_ + ": " + std::strerror(errno);
        return false;
    }
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    adopt(fds[0]);
    // The emulator's end is served as a socket, so its answers also go out with send().
    connection_ = emulator.serve(fds[1], true);
    return true;
}

void SimPort::close() {
    // The port's end is closed first; stop() then waits for the serving thread and closes the
    // emulator's end.
    TermiosPort::close();
    if (connection_) {
        connection_->stop();
        connection_.reset();
    }
}

bool SimPort::write(const uint8_t* buf, int n) {
    if (fd_ < 0 || hungUp_) return false;
    int done = 0;
    while (done < n) {
        const ssize_t w = ::send(fd_, buf + done, size_t(n - done), MSG_NOSIGNAL);
        if (w > 0) {
            done += int(w);
            continue;
        }
        // A full buffer or an interrupted call is retried after waiting up to 50 ms for room; the
        // loop sets no overall time limit.
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 50);
            continue;
        }
        // A zero return or any other error counts as the instrument having closed the line, and
        // every later write fails at once until the next open.
        hungUp_ = true;
        return false;
    }
    return true;
}

std::unique_ptr<SerialPort> CreateSimPort(const std::string& name) { return std::make_unique<SimPort>(name); }

void RegisterSimulatedPort() {
    RegisterPortKind(kSimPortName, [](const TPortRequest& request) {
        // The profile's model facts reach the emulator before the port is made, so options in the
        // port name, applied later at open(), override them.
        if (request.profile) ConfigureFromProfile(*request.profile, request.serialNo);
        return CreateSimPort(request.name);
    });
}

void ConfigureFromProfile(const TInstrumentTypeParameter& profile, int serialNo) {
    Emulator::process().configureModel(profile.TypeID, profile.CellCount, profile.WaveMin, profile.WaveMax,
                                       profile.AutoCell, serialNo);
}

}  // namespace absorbix::sim
