/*
 * Measures a zero set for the given cells and wavelengths by storing them in the shared instrument
 * tables and running a TAutoZeroExam to its end. Each message goes to the responder first, and
 * only messages that are no prompt decide whether the run continues.
 */
#include "cli/fixed_wave_zeroing.h"

#include <cstdio>

#include "cli/instrument_steps.h"
#include "cli/run_session.h"
#include "instrument/auto_zero_exam.h"
#include "instrument/instrument_tables.h"

namespace absorbix::cli {

int RunFixedWaveZero(CliContext& ctx, const std::shared_ptr<TInstrumentRec>& inst, const std::vector<int32_t>& cells,
                     const std::vector<int32_t>& waves, PromptResponder& responder) {
    {
        // The braces release the table lock before the port is made and the run starts.
        auto l = Tables().lock();
        Tables().PhotoZeroCells.assign(cells.begin(), cells.end());
        Tables().PhotoZeroWaves.assign(waves.begin(), waves.end());
    }
    auto port = CreatePortOrReport(ctx);
    if (!port) return kExitCannotRun;
    RecordingOwner owner;
    TAutoZeroExam exam(port, inst, &owner);
    // When set, the zeroing-done message ends the run here with Stop; otherwise the exam is
    // resumed and the run ends on WM_EXAM_DONE.
    const bool ownerEnds = inst->Capabilities().ZeroingDoneEndsRun;
    bool aborted = false;
    std::fprintf(stderr, "Zeroing...\n");
    const RunEnd end = RunExam(exam, owner, [&] { return exam.Start(); }, [&](const ExamMessage& m) {
        switch (responder.answer(exam, m)) {
        case PromptAnswer::Resumed: return Next::Continue;
        case PromptAnswer::Aborted: aborted = true; return Next::Done;
        case PromptAnswer::NotAPrompt: break;
        }
        if (m.id == WM_ZEROING_DONE) {
            if (ownerEnds) {
                exam.Stop();
                return Next::Done;
            }
            exam.Resume();
        }
        return m.id == WM_EXAM_DONE ? Next::Done : Next::Continue;
    });
    // The responder does not stop the exam on an abort, so it is stopped here before the release.
    if (aborted) exam.Stop();
    exam.Release();
    // The status is set ready whatever the outcome, and a RunExam failure is reported before an
    // abort.
    inst->setStatus(isReady);
    if (end != RunEnd::Handled) return ExitFor(end);
    if (aborted) return kExitInterrupted;
    std::fprintf(stderr, "Zeroing Complete!\n");
    return kExitOk;
}

}  // namespace absorbix::cli
