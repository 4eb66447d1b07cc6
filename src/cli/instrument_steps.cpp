/*
 * Brings an instrument from offline to ready for a command. Connect runs a TConnectExam,
 * Initialize then runs a TSelfTestExam unless the model is always ready, and EnsureReady skips
 * both when the status already is ready. Each step makes its own port and RecordingOwner, releases
 * its exam after the run and maps the run's end to an exit code.
 */
#include "cli/instrument_steps.h"

#include "cli/cli_numbers.h"
#include "cli/run_session.h"
#include "instrument/connect_exam.h"
#include "instrument/selftest_exam.h"

namespace absorbix::cli {

std::shared_ptr<SerialPort> CreatePortOrReport(CliContext& ctx) {
    auto port = ctx.ws.createPort();
    if (!port) PrintError(QStringLiteral("Cannot create serial port %1.").arg(ctx.ws.portName()));
    return port;
}

int Connect(CliContext& ctx, TInstrumentRec& inst, bool quiet) {
    // Any status other than offline counts as connected, so a second call does nothing.
    if (inst.status() != isOffline) return kExitOk;
    auto port = CreatePortOrReport(ctx);
    if (!port) return kExitCannotRun;
    RecordingOwner owner;
    // The record is shared with the run; the caller keeps ownership.
    std::shared_ptr<TInstrumentRec> rec(std::shared_ptr<TInstrumentRec>{}, &inst);
    TConnectExam exam(port, rec, &owner);
    const RunEnd end = RunExam(exam, owner, [&] { return exam.Start(); }, [&](const ExamMessage& m) {
        if (m.id != WM_EXAM_CONNECTED) return Next::Continue;
        // A model that needs no self test goes straight to ready.
        inst.setStatus(inst.Capabilities().AlwaysReady ? isReady : isConnected);
        return Next::Done;
    });
    exam.Release();
    if (end == RunEnd::Handled && !quiet) PrintOut(QStringLiteral("Connect success!"));
    return ExitFor(end);
}

int Initialize(CliContext& ctx, TInstrumentRec& inst, bool quiet) {
    if (int rc = Connect(ctx, inst, quiet); rc != kExitOk) return rc;
    if (inst.Capabilities().AlwaysReady) {
        // This model has no initialization: it is ready once connected.
        if (!quiet) PrintOut(QStringLiteral("Initialization success!"));
        return kExitOk;
    }
    auto port = CreatePortOrReport(ctx);
    if (!port) return kExitCannotRun;
    RecordingOwner owner;
    std::shared_ptr<TInstrumentRec> rec(std::shared_ptr<TInstrumentRec>{}, &inst);
    TSelfTestExam exam(port, rec, &owner);
    const std::vector<QString> labels = SelfTestItemLabels(inst.typeId());
    bool failed = false;
    bool passed = false;
    const RunEnd end = RunExam(exam, owner, [&] { return exam.Start(); }, [&](const ExamMessage& m) {
        switch (m.id) {
        case WM_SELFTEST_ITEM:
            // In quiet mode only items that failed (nonzero lParam) are printed.
            if (!quiet || m.lParam != 0) {
                // An item index outside the label list is shown one-based, e.g. wParam 7 with five
                // labels gives "Item 8".
                const QString label = m.wParam >= 0 && static_cast<size_t>(m.wParam) < labels.size()
                                          ? labels[static_cast<size_t>(m.wParam)]
                                          : QStringLiteral("Item %1").arg(m.wParam + 1);
                PrintOut(QStringLiteral("%1: %2").arg(label, m.lParam ? QStringLiteral("ERR") : QStringLiteral("OK")));
            }
            return Next::Continue;
        case WM_SELFTEST_FAIL:
            failed = true;
            return Next::Continue;
        case WM_EXAM_INIT_OK:
            // A run whose items all passed ends with this message alone.
            passed = true;
            return Next::Done;
        // Ending on this message without WM_EXAM_INIT_OK leaves passed false, so the step reports
        // failure.
        case WM_EXAM_DONE:
            return Next::Done;
        default:
            return Next::Continue;
        }
    });
    exam.Release();
    if (end != RunEnd::Handled) return ExitFor(end);
    if (passed && !failed) {
        inst.setStatus(isReady);
        if (!quiet) PrintOut(QStringLiteral("Initialization success!"));
        return kExitOk;
    }
    // The failure line is printed even in quiet mode.
    PrintOut(QStringLiteral("Initialization failure!"));
    return kExitFailure;
}

int EnsureReady(CliContext& ctx, TInstrumentRec& inst, bool quiet) {
    if (inst.status() == isReady) return kExitOk;
    return Initialize(ctx, inst, quiet);
}

bool InProfileRange(const TInstrumentRec& inst, int tenths) {
    // With no profile, every wavelength is accepted.
    if (!inst.Profile) return true;
    // The profile holds whole nanometres, and times ten they compare with tenths, e.g. 190 to 1100
    // nm gives 1900 to 11000, so 5000 (500.0 nm) passes.
    const int lo = inst.Profile->WaveMin * 10, hi = inst.Profile->WaveMax * 10;
    if (tenths >= lo && tenths <= hi) return true;
    PrintError(QStringLiteral("%1 nm is outside the instrument's range %2~%3nm.")
                   .arg(NmText(tenths))
                   .arg(inst.Profile->WaveMin)
                   .arg(inst.Profile->WaveMax));
    return false;
}

}  // namespace absorbix::cli
