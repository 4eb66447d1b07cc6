#pragma once
// Serves one byte stream (a socket of the in-process port or the master side
// of a pseudo-terminal) for the process emulator on a thread of its own.
// The thread waits in poll() on the stream and a wake-up descriptor, so it
// notices a stop, a hang-up request or the peer closing at once and never
// spins.
//
// Pacing: with timing "wire" and "real" a command counts as received when its
// last byte would have arrived at 57600 baud, 8N1 (10 bits per byte), and
// every answer byte is written when it would have left the instrument's
// line, by absolute deadlines (clock_nanosleep), so errors do not add up.
// "real" adds the instrument's working time before each answer.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace absorbix::sim {

class Emulator;

class SimConnection {
public:
    using FrameLog = std::function<void(const std::string& line)>;
    static constexpr int64_t kByteNanos = 10LL * 1000000000LL / 57600;  // 173611 ns

    // Takes ownership of fd. isSocket: use send() without SIGPIPE.
    SimConnection(Emulator& emulator, int fd, bool isSocket, FrameLog log = {});
    ~SimConnection();
    SimConnection(const SimConnection&) = delete;
    SimConnection& operator=(const SimConnection&) = delete;

    void start();
    // Ends serving and waits for the thread; closes the descriptor.
    void stop();
    // The instrument closes the line (the peer sees a hang-up).
    void requestHangUp();
    bool running() const { return running_; }

private:
    void run();
    bool writeAll(const uint8_t* data, size_t n);
    bool sendPaced(const std::vector<uint8_t>& bytes, int64_t startNanos, bool paced);
    void log(const char* label, const std::vector<uint8_t>& bytes);
    void wake();

    Emulator& emulator_;
    int fd_;
    int wakeFd_ = -1;
    bool isSocket_;
    FrameLog log_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> hangUp_{false};
    std::atomic<bool> running_{false};
};

}  // namespace absorbix::sim
