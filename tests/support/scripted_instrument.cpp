/*
 * Simulates an instrument on one end of a Unix socket pair, while the program under test talks to
 * the other end through a SocketPort. A background thread in Serve polls the instrument's socket
 * and an eventfd. It buffers incoming bytes, cuts them into frames by the length byte, records
 * each frame and sends back whatever the handler returns. fd_ and received_ are shared with the
 * test thread under mutex_. After hangUp sets fd_ to -1, Serve only waits for the stop signal,
 * which the destructor raises before joining.
 */
#include "support/scripted_instrument.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace absorbix::test {

Bytes AnswerFrame(uint8_t code, uint8_t b1, uint8_t b2, const Bytes& payload, uint8_t link) {
    // Example: a 6-byte payload gives header, 6, link, code, b1, b2, the six payload bytes and
    // then the checksum, 13 bytes in all.
    Bytes f{kFrameHeader, static_cast<uint8_t>(payload.size()), link, code, b1, b2};
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(FrameChecksum(f.data(), static_cast<int>(payload.size())));
    return f;
}

Bytes FloatBytes(float v) {
    Bytes b(4);
    EncodeFloat(v, b.data());
    return b;
}

ScriptedInstrument::ScriptedInstrument(Handler h) : handler_(std::move(h)) {
    int sv[2];
    ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sv);
    fd_ = sv[1];
    port_ = std::make_shared<SocketPort>(sv[0]);
    stopFd_ = ::eventfd(0, EFD_CLOEXEC);
    thread_ = std::thread([this] { Serve(); });
}

ScriptedInstrument::~ScriptedInstrument() {
    const uint64_t one = 1;
    [[maybe_unused]] auto w = ::write(stopFd_, &one, sizeof one);
    // Joining before closing fd_ keeps Serve from polling or reading a descriptor that has already
    // been closed.
    thread_.join();
    if (fd_ >= 0) ::close(fd_);
    ::close(stopFd_);
}

std::vector<Bytes> ScriptedInstrument::received() const {
    std::lock_guard l(mutex_);
    return received_;
}

void ScriptedInstrument::send(const Bytes& b) {
    std::lock_guard l(mutex_);
    // MSG_NOSIGNAL makes a write to a peer that has gone away return an error instead of raising
    // SIGPIPE; that result is ignored.
    if (fd_ >= 0) [[maybe_unused]] auto w = ::send(fd_, b.data(), b.size(), MSG_NOSIGNAL);
}

void ScriptedInstrument::hangUp() {
    std::lock_guard l(mutex_);
    if (fd_ >= 0) {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        fd_ = -1;
    }
}

void ScriptedInstrument::Serve() {
    Bytes pending;
    for (;;) {
        int fd;
        {
            std::lock_guard l(mutex_);
            fd = fd_;
        }
        pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd_, POLLIN, 0}};
        ::poll(fds, fd >= 0 ? 2 : 2, 50);
        // The stop event is checked before any input, so the thread exits even if bytes are still
        // arriving.
        if (fds[1].revents) return;
        if (fd < 0 || !(fds[0].revents & POLLIN)) continue;
        uint8_t buf[256];
        const ssize_t r = ::recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (r <= 0) continue;
        pending.insert(pending.end(), buf, buf + r);
        // Split into frames: header, n, then n + 5 more bytes.
        while (pending.size() >= 2) {
            const size_t len = static_cast<size_t>(pending[1]) + kMinFrameLength;
            if (pending.size() < len) break;
            Bytes frame(pending.begin(), pending.begin() + static_cast<long>(len));
            pending.erase(pending.begin(), pending.begin() + static_cast<long>(len));
            {
                std::lock_guard l(mutex_);
                received_.push_back(frame);
            }
            // The handler runs without the mutex held, which lets send take the mutex to write the
            // answer.
            const Bytes answer = handler_(frame);
            if (!answer.empty()) send(answer);
        }
    }
}

Bytes ScriptedInstrument::DefaultAnswer(const Bytes& f) {
    // Each stand-in answers on a thread of its own: its drive starts at
    // 500.0 nm and reports where it was last sent.
    thread_local uint8_t wave[2] = {0x13, 0x88};
    const uint8_t code = f[3];
    switch (code) {
    case 0x80:
        if (f.size() >= 8) wave[0] = f[6], wave[1] = f[7];
        return AnswerFrame(0x80);
    case 0x10: return AnswerFrame(0x10, 0, 0, {0});
    case 0x20: return AnswerFrame(0x20);
    case 0x40: {
        Bytes p{2, 3};
        const Bytes v = FloatBytes(1000.0f);
        p.insert(p.end(), v.begin(), v.end());
        return AnswerFrame(0x40, 0, 0, p);
    }
    // Answers to 0x41 and 0x42 echo the command's b1 and b2 bytes back.
    case 0x41: return AnswerFrame(0x41, f[4], f[5], FloatBytes(500.0f));
    case 0x42: {
        Bytes p = FloatBytes(1000.0f);
        const Bytes v = FloatBytes(250.0f);
        p.insert(p.end(), v.begin(), v.end());
        return AnswerFrame(0x42, f[4], f[5], p);
    }
    case 0x43: return AnswerFrame(0x43, 0, 0, FloatBytes(3.0f));
    case 0x51: return AnswerFrame(0x51, 0, 0, {1});
    case 0x62: return AnswerFrame(0x62, 0, 0, {1, 0});
    case 0x81: return AnswerFrame(0x81, 0, 0, {wave[0], wave[1]});
    default: return AnswerFrame(code);
    }
}

}  // namespace absorbix::test
