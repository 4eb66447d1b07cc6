/*
 * Keeps every posted message in one vector behind a mutex and wakes waiters through a condition
 * variable. waitFor rescans from a given index each time it wakes. next() advances its own cursor,
 * which clear() resets along with the list.
 */
#include "instrument/recording_owner.h"

namespace absorbix {

void RecordingOwner::postExamMessage(const ExamMessage& message) {
    std::function<void(const ExamMessage&)> listener;
    {
        std::lock_guard l(mutex_);
        messages_.push_back(message);
        // The listener is copied under the lock and called after it is released. The listener can
        // therefore call messages() or count() without deadlocking on the non-recursive mutex.
        listener = listener_;
    }
    cv_.notify_all();
    if (listener) listener(message);
}

std::vector<ExamMessage> RecordingOwner::messages() const {
    std::lock_guard l(mutex_);
    return messages_;
}

std::vector<uint32_t> RecordingOwner::ids() const {
    std::lock_guard l(mutex_);
    std::vector<uint32_t> out;
    for (const auto& m : messages_)
        if (m.id != WM_EXAM_STEP) out.push_back(m.id);
    return out;
}

int RecordingOwner::count(uint32_t id) const {
    std::lock_guard l(mutex_);
    int n = 0;
    for (const auto& m : messages_) n += m.id == id;
    return n;
}

void RecordingOwner::clear() {
    std::lock_guard l(mutex_);
    messages_.clear();
    taken_ = 0;
}

std::optional<ExamMessage> RecordingOwner::waitFor(uint32_t id, std::chrono::milliseconds timeout, size_t from) {
    std::unique_lock l(mutex_);
    std::optional<ExamMessage> found;
    // The predicate runs before any wait, so a match already recorded returns at once. The first
    // match at index from or later wins.
    cv_.wait_for(l, timeout, [&] {
        for (size_t i = from; i < messages_.size(); ++i)
            if (messages_[i].id == id) {
                found = messages_[i];
                return true;
            }
        return false;
    });
    return found;
}

std::optional<ExamMessage> RecordingOwner::next(std::chrono::milliseconds timeout) {
    std::unique_lock l(mutex_);
    // Messages come out in posting order, one per call. A timeout leaves the cursor where it was.
    if (!cv_.wait_for(l, timeout, [&] { return taken_ < messages_.size(); })) return std::nullopt;
    return messages_[taken_++];
}

void RecordingOwner::setListener(std::function<void(const ExamMessage&)> f) {
    std::lock_guard l(mutex_);
    listener_ = std::move(f);
}

}  // namespace absorbix
