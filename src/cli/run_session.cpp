/*
 * Runs one exam on the calling thread: RunExam starts it and polls the recording owner for
 * messages, handing each to the handler until it answers Done, and ExitFor turns the way the loop
 * ended into an exit code.
 */
#include "cli/run_session.h"

#include "cli/cli_command.h"
#include "cli/interrupt.h"

namespace absorbix::cli {

RunEnd RunExam(TExam& exam, RecordingOwner& owner, const std::function<bool()>& start,
               const std::function<Next(const ExamMessage&)>& handle) {
    if (!start()) {
        PrintError(exam.errorText());
        return RunEnd::StartFailed;
    }
    for (;;) {
        // Checked before each poll, so an interrupt waits at most one 20 ms poll plus the handler
        // call in progress.
        if (Interrupted()) {
            exam.Stop();
            PrintError(QStringLiteral("Interrupted; the run was stopped."));
            return RunEnd::Interrupted;
        }
        auto m = owner.next(std::chrono::milliseconds(20));
        if (!m) continue;
        if (m->id == WM_EXAM_LINK_LOST) {
            PrintError(QString::fromStdString(m->text));
            return RunEnd::LinkLost;
        }
        if (handle(*m) == Next::Done) return RunEnd::Handled;
    }
}

int ExitFor(RunEnd end) {
    switch (end) {
    case RunEnd::Handled: return kExitOk;
    case RunEnd::Interrupted: return kExitInterrupted;
    case RunEnd::StartFailed: return kExitCannotRun;
    case RunEnd::LinkLost: return kExitFailure;
    }
    return kExitFailure;
}

}  // namespace absorbix::cli
