#pragma once
// A stand-in instrument for engine tests: a socket pair whose far end is
// served by a thread that answers each received frame through a handler.
// The handler returns the bytes to send (possibly nothing, several frames,
// or garbage) for one command frame.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>
#include <unistd.h>

#include "instrument/protocol.h"
#include "instrument/termios_port.h"

namespace absorbix::test {

// A port over one end of a socket pair.
class SocketPort : public TermiosPort {
public:
    // The socket stays alive across close and open, like a serial line.
    explicit SocketPort(int fd) : TermiosPort("socket", 0), keep_(fd) {}
    ~SocketPort() override {
        if (fd_ >= 0) keep_ = fd_;
        fd_ = -1;
        if (keep_ >= 0) ::close(keep_);
    }
    bool open() override {
        if (fd_ < 0 && keep_ >= 0) {
            adopt(keep_);
            keep_ = -1;
        }
        return fd_ >= 0;
    }
    void close() override {
        if (fd_ >= 0) keep_ = fd_;
        fd_ = -1;
    }

private:
    int keep_;
};

using Bytes = std::vector<uint8_t>;

// Builds an answer frame: header, n, link, code, b1, b2, payload, checksum.
Bytes AnswerFrame(uint8_t code, uint8_t b1 = 0, uint8_t b2 = 0, const Bytes& payload = {}, uint8_t link = 1);
Bytes FloatBytes(float v);

class ScriptedInstrument {
public:
    using Handler = std::function<Bytes(const Bytes& frame)>;
    explicit ScriptedInstrument(Handler h);
    ~ScriptedInstrument();

    // The program's end (open it; it can be opened once).
    std::shared_ptr<SerialPort> port() const { return port_; }
    // Every frame received so far.
    std::vector<Bytes> received() const;
    // Sends bytes unprompted (e.g. self-test items).
    void send(const Bytes& b);
    // Closes the instrument's end: the program sees a hang-up.
    void hangUp();

    // A handler that answers like a plain instrument: gains 2/3 and value
    // 1000 for %T, 500 for a single exam, etc.
    static Bytes DefaultAnswer(const Bytes& frame);

private:
    void Serve();
    Handler handler_;
    std::shared_ptr<SerialPort> port_;
    int fd_ = -1;
    int stopFd_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::vector<Bytes> received_;
};

}  // namespace absorbix::test
