/*
 * Serves one emulator connection on a descriptor from its own thread. run cuts the received bytes
 * into frames, hands each frame to the emulator and queues the replies with the monotonic time
 * each should start. Unless the timing is Fast, both directions are paced at kByteNanos per byte,
 * so a reply never overlaps its command or earlier replies. An eventfd interrupts the poll for
 * stop and hang-up requests, and stop joins the thread before closing the descriptor.
 */
#include "emulator/sim_connection.h"

#include <cerrno>
#include <ctime>
#include <deque>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include "emulator/emulator.h"
#include "emulator/frame_reader.h"
#include "instrument/protocol.h"

namespace absorbix::sim {
namespace {

int64_t NowNanos() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void SleepUntil(int64_t nanos) {
    timespec ts{};
    ts.tv_sec = time_t(nanos / 1000000000LL);
    ts.tv_nsec = long(nanos % 1000000000LL);
    // The deadline is absolute, so a sleep cut short by a signal resumes towards the same instant.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

struct Pending {
    Reply reply;
    int64_t at = 0;  // when the first byte starts
};

}  // namespace

SimConnection::SimConnection(Emulator& emulator, int fd, bool isSocket, FrameLog log)
    : emulator_(emulator), fd_(fd), isSocket_(isSocket), log_(std::move(log)) {
    // If eventfd fails, wakeFd_ is negative and wake writes nothing.
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

SimConnection::~SimConnection() {
    stop();
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void SimConnection::start() {
    if (thread_.joinable()) return;
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

void SimConnection::wake() {
    const uint64_t one = 1;
    if (wakeFd_ >= 0 && ::write(wakeFd_, &one, sizeof one) < 0) {
        // The counter cannot overflow in practice; nothing to do.
    }
}

void SimConnection::stop() {
    stop_ = true;
    wake();
    // The descriptor is closed only after the thread has ended, so run never uses a closed
    // descriptor.
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    running_ = false;
}

void SimConnection::requestHangUp() {
    hangUp_ = true;
    wake();
}

void SimConnection::log(const char* label, const std::vector<uint8_t>& bytes) {
    if (log_ && !bytes.empty()) log_(std::string(label) + ": " + HexBytes(bytes.data(), int(bytes.size())));
}

bool SimConnection::writeAll(const uint8_t* data, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t w = isSocket_ ? ::send(fd_, data + done, n - done, MSG_NOSIGNAL)
                                    : ::write(fd_, data + done, n - done);
        if (w > 0) {
            done += size_t(w);
            continue;
        }
        if (w < 0 && (errno == EINTR)) continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The descriptor has no room: wait up to 20 ms, checking stop and hang-up between
            // waits so that a stalled peer cannot hold the thread.
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, 20);
            if (stop_ || hangUp_) return false;
            continue;
        }
        return false;
    }
    return true;
}

bool SimConnection::sendPaced(const std::vector<uint8_t>& bytes, int64_t startNanos, bool paced) {
    if (!paced) return writeAll(bytes.data(), bytes.size());
    // For example, a 3-byte answer due at T is written at T plus 1, 2 and 3 byte times.
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A byte is handed over when its stop bit would have left the line.
        SleepUntil(startNanos + int64_t(i + 1) * kByteNanos);
        if (!writeAll(&bytes[i], 1)) return false;
    }
    return true;
}

void SimConnection::run() {
    const int64_t began = NowNanos();
    emulator_.beginConnection();
    FrameReader reader;
    std::deque<Pending> out;
    int64_t lineInFree = 0;  // when the incoming line is idle again
    int64_t busyUntil = 0;   // when the instrument has sent its last scheduled byte
    uint8_t buf[512];

    // Wake-ups on time to the microsecond: the default timer slack would
    // make every paced byte late by tens of microseconds.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    while (!stop_ && !hangUp_) {
        // Sleep exactly until the next answer is due (no rounding to whole
        // milliseconds), or until bytes arrive.
        timespec timeout{};
        timespec* timeoutPtr = nullptr;
        if (!out.empty()) {
            // An overdue answer gives a zero timeout. With nothing queued, the pointer stays null
            // and ppoll waits only for input or a wake-up.
            const int64_t wait = std::max<int64_t>(0, out.front().at - NowNanos());
            timeout.tv_sec = time_t(wait / 1000000000LL);
            timeout.tv_nsec = long(wait % 1000000000LL);
            timeoutPtr = &timeout;
        }
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        const int pr = ::ppoll(fds, 2, timeoutPtr, nullptr);
        if (pr < 0 && errno != EINTR) break;
        if (stop_ || hangUp_) break;
        // The counter must be drained; otherwise the eventfd stays readable and every later ppoll
        // returns at once.
        if (fds[1].revents & POLLIN) {
            uint64_t v;
            [[maybe_unused]] auto r = ::read(wakeFd_, &v, sizeof v);
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n == 0) break;  // the peer closed its end
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
                break;
            }
            const int64_t arrived = NowNanos();
            const Timing timing = emulator_.timing();
            const bool paced = timing != Timing::Fast;
            // Bytes read while earlier input still occupies the line are placed after it. For
            // example, 10 bytes read at T with the line busy until T+4 byte times occupy it until
            // T+14.
            const int64_t lineStart = std::max(arrived, lineInFree);
            if (paced) lineInFree = lineStart + int64_t(n) * kByteNanos;
            const auto frames = reader.push(buf, size_t(n));
            log("Skip", reader.takeSkipped());
            for (const FrameReader::Frame& f : frames) {
                log("Recv", f.bytes);
                // When paced, the frame ends at its last byte's line time, and that time since the
                // connection began is what the model is given.
                const int64_t frameEnd = paced ? lineStart + int64_t(f.endOffset) * kByteNanos : arrived;
                std::vector<Reply> replies = emulator_.handleFrame(f.bytes, double(frameEnd - began) * 1e-9);
                // An answer waits for both its command's end and the last byte already scheduled.
                // Real timing adds workSeconds, and every timing adds lateSeconds.
                int64_t t = paced ? std::max(frameEnd, busyUntil) : arrived;
                for (Reply& r : replies) {
                    if (timing == Timing::Real) t += int64_t(r.workSeconds * 1e9);
                    t += int64_t(r.lateSeconds * 1e9);
                    const size_t length = r.garbage.size() + r.bytes.size();
                    out.push_back({std::move(r), t});
                    // The next reply in the batch starts after this reply's garbage and frame
                    // bytes have gone out.
                    if (paced) t += int64_t(length) * kByteNanos;
                }
                busyUntil = std::max(busyUntil, t);
            }
        }
        bool ended = false;
        while (!out.empty() && out.front().at <= NowNanos() && !stop_ && !hangUp_) {
            Pending p = std::move(out.front());
            out.pop_front();
            // A hang-up takes effect only when it comes due, after the replies queued before it
            // have been sent.
            if (p.reply.hangUp) {
                ended = true;
                break;
            }
            const bool paced = emulator_.timing() != Timing::Fast;
            std::vector<uint8_t> all = p.reply.garbage;
            all.insert(all.end(), p.reply.bytes.begin(), p.reply.bytes.end());
            if (!sendPaced(all, p.at, paced)) {
                ended = true;
                break;
            }
            log("Send", p.reply.garbage);
            log("Send", p.reply.bytes);
        }
        if (ended) break;
    }
    // Hang-up, peer gone or stop: the line goes dead for the peer.
    if (isSocket_) ::shutdown(fd_, SHUT_RDWR);
    // After a stop, the descriptor is left for stop to close once the thread has joined; otherwise
    // the thread closes it here.
    if (!stop_ && fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    running_ = false;
}

}  // namespace absorbix::sim
