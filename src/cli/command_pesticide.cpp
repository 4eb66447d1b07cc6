// pesticide: the enzyme-inhibition test of a blank and samples, run the way
// the pesticide window runs one cycle: the start phase, the reaction time
// counted down on stderr, the end phase, then one row per position with its
// inhibition rate.
#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <thread>

#include "cli/cli_command.h"
#include "cli/cli_numbers.h"
#include "cli/instrument_steps.h"
#include "cli/interrupt.h"
#include "cli/pesticide_files.h"
#include "cli/photometric_files.h"
#include "cli/prompts.h"
#include "cli/run_session.h"
#include "modes/mode_settings.h"
#include "modes/pesticide/pesticide_exam.h"
#include "modes/pesticide/pesticide_settings.h"
#include "records/sys_settings.h"

namespace absorbix::cli {
namespace {

// The reaction time defaults to 180 seconds when --reaction-s is not given.
struct PesticideOptions {
    int reactionSeconds = 180;
    std::optional<std::vector<int>> cells;
    QString out;
    bool yes = false;
};

// --yes is taken first, the rest read as option/value pairs; no option is required, and the
// reaction time may be 0 to 86400 seconds.
bool ParseOptions(QStringList args, PesticideOptions& o) {
    o.yes = TakeYesOption(args);
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        if (args.isEmpty()) {
            PrintError(QStringLiteral("%1 needs a value").arg(opt));
            return false;
        }
        const QString v = args.takeFirst();
        bool ok = true;
        if (opt == "--reaction-s") {
            o.reactionSeconds = v.toInt(&ok), ok = ok && o.reactionSeconds >= 0 && o.reactionSeconds <= 86400;
        } else if (opt == "--cells") {
            ok = (o.cells = ParseIntList(v)).has_value() && !o.cells->empty();
        } else if (opt == "--out") {
            o.out = v;
        } else {
            PrintError(QStringLiteral("unknown option %1").arg(opt));
            return false;
        }
        if (!ok) {
            PrintError(QStringLiteral("bad value for %1: %2").arg(opt, v));
            return false;
        }
    }
    return true;
}

int RunPesticide(CliContext& ctx, const QStringList& args) {
    PesticideOptions o;
    if (!ParseOptions(args, o)) return kExitUsage;
    auto inst = ctx.requireInstrument();
    if (!inst) return kExitCannotRun;
    const TModelCapabilities caps = inst->Capabilities();
    // Without a Profile the count is 0, so any --cells on a multi-cell model fails the range
    // check.
    const int cellCount = inst->Profile ? inst->Profile->CellCount : 0;
    if (o.cells && !caps.MultiCell() && o.cells->size() > 1) {
        PrintError(QStringLiteral("This instrument measures one sample cell per run; give one cell."));
        return kExitUsage;
    }
    if (o.cells && caps.MultiCell())
        for (int c : *o.cells)
            if (c < 1 || c > cellCount) {
                PrintError(QStringLiteral("Cell %1 is not a position of this instrument (1 to %2).").arg(c).arg(cellCount));
                return kExitUsage;
            }
    if (int rc = EnsureReady(ctx, *inst); rc != kExitOk) return rc;

    const QString home = QDir(ctx.ws.folder().file(QString())).absolutePath();
    TSysSettings settings(home);
    RegisterModeSettings(settings);
    settings.Load();

    auto port = CreatePortOrReport(ctx);
    if (!port) return kExitCannotRun;
    RecordingOwner owner;
    TPesticideExam exam(port, inst, &owner, home);
    // Stored parameters or the exam's defaults, with the result type forced to 0 on every run.
    TPesticideParam p = PesticideSettings(settings).Have() ? PesticideSettings(settings).Get() : exam.GetParam();
    p.ResultType = 0;
    p.ReferCellNo = static_cast<uint16_t>(caps.ReferCellNo(cellCount, 1));
    // The cells as the window takes them: the given ones; on a cell changer
    // with a reference place of its own every other place, place 1 the
    // blank; on a one-cell model the sample place.
    if (o.cells) {
        p.SampleCells.assign(o.cells->begin(), o.cells->end());
    } else if (caps.Cells == TCellScheme::ReferenceCopies) {
        p.SampleCells.clear();
        // E.g. a cell count of 8 lists places 1 to 7.
        for (int c = 1; c < cellCount; ++c) p.SampleCells.push_back(c);
    } else if (!caps.MultiCell()) {
        p.SampleCells = {2};
    }
    // A one-cell model keeps only the first listed cell.
    if (!caps.MultiCell()) p.SampleCells.resize(1);
    // The first listed cell is the one the help text calls the blank.
    p.FirstSampleCell = static_cast<uint16_t>(p.SampleCells.front());
    p.ScanMode = 0;
    p.SaveMode = 2;
    if (!o.out.isEmpty()) {
        ChangeExamFileExt(o.out, eftPesticide);
        p.PesticideFileName = o.out;
    }
    exam.SetParam(p);
    exam.SetForceReference(true);

    PromptResponder responder(o.yes);
    TPesticideRecord record;
    // The record holds one cycle, marked as having its blank.
    record.CycleHasBlank = {true};
    int rc = kExitOk;
    // Phase 0 is the start reading and phase 1 the end reading; a phase that fails stops the loop.
    for (int phase = 0; phase < 2 && rc == kExitOk; ++phase) {
        if (phase == 1) {
            // Counts down once a second in 50 ms sleeps, so Interrupted() is seen within 50 ms; an
            // interruption ends with kExitInterrupted before the end phase, and a time of 0 skips
            // the wait.
            for (int left = o.reactionSeconds; left > 0 && !Interrupted(); --left) {
                std::fprintf(stderr, "Reaction time: %d s\n", left);
                for (int ms = 0; ms < 1000 && !Interrupted(); ms += 50)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            if (Interrupted()) {
                rc = kExitInterrupted;
                break;
            }
        }
        std::fprintf(stderr, phase == 0 ? "Start phase\n" : "End phase\n");
        exam.SetRunOption(phase == 0 ? 1 : 0);
        owner.clear();
        bool aborted = false;
        const RunEnd end = RunExam(exam, owner, [&] { return exam.Start(); }, [&](const ExamMessage& m) {
            switch (responder.answer(exam, m)) {
            case PromptAnswer::Resumed: return Next::Continue;
            case PromptAnswer::Aborted: aborted = true; return Next::Done;
            case PromptAnswer::NotAPrompt: break;
            }
            // Each reading is copied from the exam's data under its lock, if its index is in
            // range; both phases append to the same list, start readings first.
            if (m.id == WM_EXAM_POINT) {
                auto& data = exam.WaveData();
                auto l = data.lock();
                if (TExamData::InRange(m.index, data.Points)) record.Points.push_back(data.Points[size_t(m.index)]);
            }
            return m.id == WM_EXAM_DONE ? Next::Done : Next::Continue;
        });
        if (aborted) exam.Stop();
        if (end != RunEnd::Handled) rc = ExitFor(end);
        else if (aborted) rc = kExitInterrupted;
        // Only the first phase forces a reference measurement.
        exam.SetForceReference(false);
    }
    // Parameters and end time are taken even after a failure, because the file below may still be
    // saved.
    record.Param = exam.GetParam();
    {
        auto l = exam.Data->lock();
        record.AcquiredAt = exam.Data->EndTime;
    }
    exam.Release();
    inst->setStatus(isReady);
    // The table is printed only when both phases succeeded.
    if (rc == kExitOk) {
        PrintOut(CsvLine(PesticideCsvHeader()));
        for (const QStringList& row : PesticideCsvRows(record)) PrintOut(CsvLine(row));
    }
    // A page is saved whenever readings exist, even after an interrupted or failed phase; a save
    // failure replaces only a kExitOk code.
    if (!o.out.isEmpty() && !record.Points.empty()) {
        record.Caption = QFileInfo(o.out).completeBaseName();
        if (!SavePesticideFile(o.out, record)) rc = rc == kExitOk ? kExitFailure : rc;
        else std::fprintf(stderr, "Saved %s\n", o.out.toLocal8Bit().constData());
    }
    // The final parameters are stored on every path that reached the exam, and a write failure is
    // only reported.
    PesticideSettings(settings).Set(exam.GetParam());
    if (!settings.Save()) PrintError(QStringLiteral("Cannot write the settings file."));
    return rc;
}

const CliCommandRegistrar regPesticide{
    {"pesticide", "[--reaction-s S] [--cells LIST] [--out FILE.ptd] [--yes]",
     "Measure the enzyme-inhibition test: the blank (the first cell) and the samples at the start of the "
     "reaction and after S seconds (180 unless given; counted down on stderr); print one row per cell "
     "(cell, a_start, a_end, rate_percent) and save the page as .ptd.",
     &RunPesticide}};

}  // namespace
}  // namespace absorbix::cli
