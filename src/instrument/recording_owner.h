#pragma once
// An owner that records every message and lets a caller wait for one.
// Used by the command-line tool and by tests.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "instrument/exam_owner.h"

namespace absorbix {

class RecordingOwner : public ExamOwner {
public:
    void postExamMessage(const ExamMessage& message) override;

    std::vector<ExamMessage> messages() const;
    std::vector<uint32_t> ids() const;  // without WM_EXAM_STEP
    int count(uint32_t id) const;
    void clear();

    // Waits until a message with this id arrives after `from` messages have
    // been taken (index into messages()); returns it, or nothing on timeout.
    std::optional<ExamMessage> waitFor(uint32_t id, std::chrono::milliseconds timeout, size_t from = 0);
    // Waits for the next message not yet taken by next(); nothing on timeout.
    std::optional<ExamMessage> next(std::chrono::milliseconds timeout);
    // Called on the posting thread for each message (after recording).
    void setListener(std::function<void(const ExamMessage&)> f);

private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<ExamMessage> messages_;
    size_t taken_ = 0;
    std::function<void(const ExamMessage&)> listener_;
};

}  // namespace absorbix
