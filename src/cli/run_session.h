#pragma once
// Runs an exam from the command line: starts it, hands every message to a
// handler on this thread, and stops the run cleanly on Ctrl-C.

#include <functional>

#include "instrument/exam.h"
#include "instrument/recording_owner.h"

namespace absorbix::cli {

enum class RunEnd { Handled, Interrupted, LinkLost, StartFailed };

// What a handler tells the loop after a message.
enum class Next { Continue, Done };

// Calls start(), then feeds messages to `handle` until it says Done. On
// Ctrl-C the exam is stopped and Interrupted returned; a lost link prints
// its reason and returns LinkLost.
RunEnd RunExam(TExam& exam, RecordingOwner& owner, const std::function<bool()>& start,
               const std::function<Next(const ExamMessage&)>& handle);

// The exit code of a run that ended so.
int ExitFor(RunEnd end);

}  // namespace absorbix::cli
