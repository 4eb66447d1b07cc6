/*
 * Frame input and output for tests over a SerialPort, with deadlines taken from a steady clock.
 * Sending builds the frame with TProtocol and writes it once. Receiving waits for the two leading
 * bytes, takes the length byte from them, then waits for and reads the remaining bytes; any
 * timeout, hang-up or short read gives an empty vector. Between checks the helpers block in poll
 * on the port's descriptor, and Decode hands a complete frame to TProtocol::ParseFrame.
 */
#include "support/frame_client.h"

#include <chrono>
#include <poll.h>

namespace absorbix::test {
namespace {

using Clock = std::chrono::steady_clock;

// Clamps to 0 once the deadline has passed, and callers treat 0 as expired.
int RemainingMs(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : int(left);
}

// Waits until at least `count` bytes are waiting; false on timeout or hang-up.
bool WaitForBytes(SerialPort& port, int count, Clock::time_point deadline) {
    while (true) {
        const int waiting = port.bytesWaiting();
        if (waiting < 0) return false;
        if (waiting >= count) return true;
        const int left = RemainingMs(deadline);
        if (left == 0) return false;
        pollfd p{port.pollFd(), POLLIN, 0};
        // Data that is already there but short of `count` keeps the
        // descriptor readable: sleep briefly instead of spinning.
        if (waiting > 0) p.fd = -1;
        ::poll(&p, 1, waiting > 0 ? std::min(left, 2) : left);
    }
}

// A read of 0 bytes counts as failure, not as a reason to retry. This is why it is only called
// after WaitForBytes has seen at least n bytes waiting.
bool ReadExactly(SerialPort& port, uint8_t* buf, int n) {
    int got = 0;
    while (got < n) {
        const int r = port.read(buf + got, n - got);
        if (r < 0) return false;
        if (r == 0) return false;
        got += r;
    }
    return true;
}

}  // namespace

bool SendCommand(SerialPort& port, const TExamCmd& cmd, uint8_t linkByte) {
    uint8_t frame[kMaxFrameLength + 8] = {};
    const int n = TProtocol().BuildFrame(cmd, linkByte, frame);
    return port.write(frame, n);
}

std::vector<uint8_t> ReceiveFrame(SerialPort& port, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    std::vector<uint8_t> frame(2);
    if (!WaitForBytes(port, 2, deadline) || !ReadExactly(port, frame.data(), 2)) return {};
    // Example: a length byte of 6 gives rest 11, so the whole frame is 13 bytes.
    const int rest = frame[1] + 5;
    frame.resize(size_t(rest) + 2);
    if (!WaitForBytes(port, rest, deadline) || !ReadExactly(port, frame.data() + 2, rest)) return {};
    return frame;
}

std::vector<uint8_t> Exchange(SerialPort& port, const TExamCmd& cmd, uint8_t linkByte, int timeoutMs) {
    if (!SendCommand(port, cmd, linkByte)) return {};
    return ReceiveFrame(port, timeoutMs);
}

std::vector<uint8_t> ReadFor(SerialPort& port, int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    std::vector<uint8_t> out;
    uint8_t buf[256];
    while (true) {
        const int r = port.read(buf, sizeof buf);
        if (r < 0) break;
        if (r > 0) {
            out.insert(out.end(), buf, buf + r);
            continue;
        }
        const int left = RemainingMs(deadline);
        if (left == 0) break;
        pollfd p{port.pollFd(), POLLIN, 0};
        // A hang-up or error ends the loop only once nothing is left waiting, so bytes sent just
        // before the hang-up are still collected.
        if (::poll(&p, 1, left) > 0 && (p.revents & (POLLHUP | POLLERR)) && port.bytesWaiting() <= 0) break;
    }
    return out;
}

bool WaitReadable(SerialPort& port, int timeoutMs) {
    pollfd p{port.pollFd(), POLLIN, 0};
    return ::poll(&p, 1, timeoutMs) > 0;
}

std::optional<TExamCmd> Decode(const std::vector<uint8_t>& frame) {
    if (frame.empty()) return std::nullopt;
    TExamCmd cmd;
    if (!TProtocol().ParseFrame(frame.data(), int(frame.size()), cmd)) return std::nullopt;
    return cmd;
}

}  // namespace absorbix::test
