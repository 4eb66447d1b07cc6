#pragma once
// Where a run sends its messages. Implementations must accept posts from
// any thread and deliver them on the owner's own thread, in order.

#include "instrument/exam_messages.h"

namespace absorbix {

class ExamOwner {
public:
    virtual ~ExamOwner() = default;
    virtual void postExamMessage(const ExamMessage& message) = 0;
};

}  // namespace absorbix
