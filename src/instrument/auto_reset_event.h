#pragma once
// An auto-reset event: set() releases exactly one wait(); a set() with no
// waiter is kept until the next wait(). cancel() ends every wait for good.

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace absorbix {

class AutoResetEvent {
public:
    void set() {
        {
            std::lock_guard l(m_);
            signalled_ = true;
        }
        cv_.notify_one();
    }
    // Returns false when cancelled.
    bool wait() {
        std::unique_lock l(m_);
        cv_.wait(l, [&] { return signalled_ || cancelled_; });
        if (cancelled_) return false;
        signalled_ = false;
        return true;
    }
    // Sleeps up to `d`; returns false when cancelled meanwhile.
    bool sleepFor(std::chrono::nanoseconds d) {
        std::unique_lock l(m_);
        return !cv_.wait_for(l, d, [&] { return cancelled_; });
    }
    void cancel() {
        {
            std::lock_guard l(m_);
            cancelled_ = true;
        }
        cv_.notify_all();
    }
    void rearm() {
        std::lock_guard l(m_);
        cancelled_ = false;
        signalled_ = false;
    }
    bool isSignalled() const {
        std::lock_guard l(m_);
        return signalled_;
    }

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    bool signalled_ = false;
    bool cancelled_ = false;
};

}  // namespace absorbix
