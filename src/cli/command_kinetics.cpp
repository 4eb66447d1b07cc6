// kinetics: a time scan at one wavelength, the way the kinetics window runs
// it at Start; the readings are printed as they arrive.
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>

#include "cli/cli_command.h"
#include "cli/cli_numbers.h"
#include "cli/instrument_steps.h"
#include "cli/kinetics_files.h"
#include "cli/prompts.h"
#include "cli/run_session.h"
#include "instrument/auto_zero_exam.h"
#include "instrument/instrument_tables.h"
#include "modes/kinetics/kinetics_exam.h"
#include "modes/kinetics/kinetics_record_table.h"
#include "modes/kinetics/kinetics_settings.h"
#include "modes/kinetics/kinetics_timing.h"
#include "modes/mode_settings.h"
#include "records/sys_settings.h"

namespace absorbix::cli {
namespace {

// wave, time and interval must all be set once parsing succeeds; mode and cells stay empty when
// not given, so the stored or default parameters keep their values.
struct KineticsOptions {
    std::optional<int> wave;  // tenths of nm
    std::optional<int> time, interval;
    std::optional<int> mode;
    std::optional<std::vector<int>> cells;
    QString out, csv;
    bool yes = false;
};

// Case-insensitive: "abs", "t" or "t%", and "e" map to the three data modes; anything else gives
// -1, which the parser reports as a bad value.
int ModeFromText(const QString& t) {
    const QString s = t.toLower();
    if (s == "abs") return dmAbs;
    if (s == "t" || s == "t%") return dmTrans;
    if (s == "e") return dmEnergy;
    return -1;
}

// --yes is pulled out first wherever it stands; the rest is read as option/value pairs, so a
// trailing option without a value fails, and a repeated option overwrites the earlier one.
bool ParseKineticsOptions(QStringList args, KineticsOptions& o) {
    o.yes = TakeYesOption(args);
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        if (args.isEmpty()) {
            PrintError(QStringLiteral("%1 needs a value").arg(opt));
            return false;
        }
        const QString v = args.takeFirst();
        bool ok = true;
        int n = 0;
        // Each branch clears ok for an unreadable or out-of-range value: time 0 to kMaxTimeCount,
        // interval kMinTimeInternal to kMaxTimeInternal, cells a non-empty list; the field may be
        // set before the check fails, but the function returns false then.
        if (opt == "--wave") ok = (o.wave = ParseTenthsNm(v)).has_value();
        else if (opt == "--time") n = v.toInt(&ok), ok = ok && n >= 0 && n <= kMaxTimeCount, o.time = n;
        else if (opt == "--interval")
            n = v.toInt(&ok), ok = ok && n >= kMinTimeInternal && n <= kMaxTimeInternal, o.interval = n;
        else if (opt == "--mode") ok = (o.mode = ModeFromText(v)) >= 0;
        else if (opt == "--cells") ok = (o.cells = ParseIntList(v)).has_value() && !o.cells->empty();
        else if (opt == "--out") o.out = v;
        else if (opt == "--csv") o.csv = v;
        else {
            PrintError(QStringLiteral("unknown option %1").arg(opt));
            return false;
        }
        if (!ok) {
            PrintError(QStringLiteral("bad value for %1: %2").arg(opt, v));
            return false;
        }
    }
    // The required options are checked only after the whole list is read, so their order on the
    // command line does not matter.
    if (!o.wave || !o.time || !o.interval) {
        PrintError(QStringLiteral("--wave, --time and --interval are required"));
        return false;
    }
    return true;
}

// The display range the parameter dialog presets for a data mode.
void PresetDisplayRange(TKineticsExamParam& p) {
    // Any mode other than absorbance and transmittance, energy among them, gets 0 to 10.
    switch (p.ResultType) {
    case dmAbs: p.ResultMin = 0, p.ResultMax = 4; break;
    case dmTrans: p.ResultMin = 0, p.ResultMax = 100; break;
    default: p.ResultMin = 0, p.ResultMax = 10; break;
    }
}

// The stored zeroing of a model whose cells each keep their own zero (the
// window's Zero), made here at the run's wavelength, interval, measuring
// time and cells, since no zeroing outlives a program.
int RunKineticsZero(CliContext& ctx, const std::shared_ptr<TInstrumentRec>& inst, const TKineticsExamParam& p,
                    PromptResponder& responder, TKineticsZeroing& zeroing) {
    {
        // The run's cells, wavelength, interval and time are written to the shared Tables under
        // their lock before the zero exam is built; the resulting zero table is read back from the
        // same Tables afterwards.
        auto l = Tables().lock();
        Tables().KinZeroCells.assign(p.SampleCells.begin(), p.SampleCells.end());
        Tables().KinZeroWave = p.WaveLength;
        Tables().KinZeroStep = p.TimeInternal;
        Tables().KinZeroTime = p.TimeCount;
    }
    auto port = CreatePortOrReport(ctx);
    if (!port) return kExitCannotRun;
    RecordingOwner owner;
    TAutoZeroExam exam(port, inst, &owner);
    // At WM_ZEROING_DONE this decides the ending: stop the exam and finish at once, or resume it
    // and wait for WM_EXAM_DONE.
    const bool ownerEnds = inst->Capabilities().ZeroingDoneEndsRun;
    bool aborted = false;
    std::fprintf(stderr, "Zeroing...\n");
    // Prompt messages go to the responder first; only messages that are not prompts reach the
    // zeroing and done checks.
    const RunEnd end = RunExam(exam, owner, [&] { return exam.Start3(); }, [&](const ExamMessage& m) {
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
    // Stop is called only after an abort, but Release and the ready status run on every path
    // before the exit code is chosen, so a failed or interrupted zeroing still frees the exam.
    if (aborted) exam.Stop();
    exam.Release();
    inst->setStatus(isReady);
    // A run that did not end as Handled maps through ExitFor and takes priority over an abort.
    if (end != RunEnd::Handled) return ExitFor(end);
    if (aborted) return kExitInterrupted;
    {
        // Points and cells are copied under the table lock; the caller refuses the run if the
        // copied zeroing is empty.
        auto l = Tables().lock();
        zeroing.Points = Tables().KinZeroTable;
        zeroing.Cells = Tables().KinZeroCells;
    }
    std::fprintf(stderr, "Zeroing Complete!\n");
    return kExitOk;
}

// Writes run progress to stderr: on a terminal one line rewritten with a carriage return,
// otherwise a new line per point.
class Progress {
public:
    explicit Progress(int total) : total_(total), tty_(::isatty(STDERR_FILENO)) {}
    void point(int64_t seconds, int done) {
        // Percent is done*100/total capped at 100; e.g. total 120 and done 30 give 25, and a total
        // of 0 always shows 100.
        const int pct = total_ > 0 ? std::min(100, done * 100 / total_) : 100;
        std::fprintf(stderr, tty_ ? "\rKinetics %6lld s %3d%%" : "Kinetics %lld s %d%%\n",
                     static_cast<long long>(seconds), pct);
        std::fflush(stderr);
    }
    // Only a terminal needs the closing newline, since the rewritten line was left open.
    void end() {
        if (tty_) std::fprintf(stderr, "\n");
    }

private:
    int total_;
    bool tty_;
};

int RunKinetics(CliContext& ctx, const QStringList& args) {
    KineticsOptions o;
    if (!ParseKineticsOptions(args, o)) return kExitUsage;
    auto inst = ctx.requireInstrument();
    if (!inst) return kExitCannotRun;
    if (!InProfileRange(*inst, *o.wave)) return kExitUsage;
    const TModelCapabilities caps = inst->Capabilities();
    // Without a Profile the count is 0, so on a multi-cell model every --cells value fails the
    // 1-to-cellCount check.
    const int cellCount = inst->Profile ? inst->Profile->CellCount : 0;
    // A one-cell model still takes --cells, but only a one-element list.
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

    // The workspace folder's absolute path is both where the settings are loaded and saved and the
    // home given to the exam.
    const QString home = QDir(ctx.ws.folder().file(QString())).absolutePath();
    TSysSettings settings(home);
    RegisterModeSettings(settings);
    settings.Load();
    // A load note is only reported; the run goes on with whatever was loaded.
    if (!KineticsSettings(settings).LoadNote().isEmpty()) PrintError(KineticsSettings(settings).LoadNote());

    auto port = CreatePortOrReport(ctx);
    if (!port) return kExitCannotRun;
    RecordingOwner owner;
    TKineticsExam exam(port, inst, &owner, home);
    // Stored parameters when there are any, overridden by the options.
    TKineticsExamParam p = KineticsSettings(settings).Have() ? KineticsSettings(settings).Get() : exam.GetParam();
    p.WaveLength = *o.wave;
    p.TimeCount = *o.time;
    p.TimeInternal = static_cast<uint16_t>(*o.interval);
    // The display range is reset only when the mode actually changes, so a stored range survives a
    // repeated --mode of the same kind.
    if (o.mode && *o.mode != p.ResultType) {
        p.ResultType = static_cast<uint8_t>(*o.mode);
        PresetDisplayRange(p);
    }
    // The cells as the parameter dialog sets them.
    p.ReferCellNo = static_cast<uint16_t>(caps.ReferCellNo(cellCount, 1));
    // A one-cell model measures place 2 unless --cells names another.
    if (!caps.MultiCell()) p.SampleCell = 2;
    if (o.cells) {
        if (caps.MultiCell()) p.SampleCells.assign(o.cells->begin(), o.cells->end());
        else p.SampleCell = static_cast<uint16_t>(o.cells->front());
    }
    // A multi-cell model with no stored or given cells measures cell 1.
    if (caps.MultiCell() && p.SampleCells.empty()) p.SampleCells = {1};
    p.ScanMode = 0;
    // The command saves the run itself.
    p.SaveMode = o.out.isEmpty() ? 2 : 0;
    // The name after ChangeExamFileExt is the one given to the exam and the one SaveKineticsFile
    // writes later.
    if (!o.out.isEmpty()) {
        ChangeExamFileExt(o.out, eftKinetics);
        p.KinetFileName = o.out;
    }
    exam.SetParam(p);

    PromptResponder responder(o.yes);
    // Zeroing runs only on models that keep a baseline per cell and only outside energy mode; an
    // empty result stops the command with kExitFailure before any reading.
    if (caps.Cells == TCellScheme::BaselinePerCell && p.ResultType != dmEnergy) {
        TKineticsZeroing zeroing;
        if (int rc = RunKineticsZero(ctx, inst, p, responder, zeroing); rc != kExitOk) return rc;
        if (zeroing.Empty()) {
            PrintError(QStringLiteral("Please Perform Zeroing First!"));
            return kExitFailure;
        }
        exam.SetZeroing(zeroing);
    }
    exam.SetForceReference(true);
    exam.SetRunOption(1);

    // The progress total is points per cell times measured cells; e.g. 61 points per cell and 3
    // cells count up to 183.
    const int perCell = exam.TimePointCount();
    const int cellsMeasured = exam.PreparedCellCount();
    const bool severalCells = cellsMeasured > 1;
    // The header goes out before the run, with the cell column only when more than one cell is
    // measured.
    PrintOut(severalCells ? QStringLiteral("cell,time_s,value") : QStringLiteral("time_s,value"));
    Progress progress(perCell * cellsMeasured);
    int points = 0;
    bool aborted = false;
    const RunEnd end = RunExam(exam, owner, [&] { return exam.Start(); }, [&](const ExamMessage& m) {
        switch (responder.answer(exam, m)) {
        case PromptAnswer::Resumed: return Next::Continue;
        case PromptAnswer::Aborted: aborted = true; return Next::Done;
        case PromptAnswer::NotAPrompt: break;
        }
        switch (m.id) {
        case WM_EXAM_POINT: {
            // wParam carries the time in seconds; each cell's points form a block of perCell
            // indices, so with perCell 61 index 130 is block 2, the third listed cell, and a block
            // past the list prints cell 0.
            QByteArray line = KineticsCsvLine(double(m.wParam), m.value);
            if (severalCells && perCell > 0) {
                const size_t block = static_cast<size_t>(m.index / perCell);
                const int cell = block < p.SampleCells.size() ? p.SampleCells[block] : 0;
                line = QByteArray::number(cell) + ',' + line;
            }
            PrintOut(QString::fromLatin1(line));
            // The progress count is the number of printed points, not the point index.
            progress.point(m.wParam, ++points);
            break;
        }
        case WM_EXAM_DONE: return Next::Done;
        default: break;
        }
        return Next::Continue;
    });
    progress.end();
    if (aborted) exam.Stop();
    int rc = kExitOk;
    if (end != RunEnd::Handled) rc = ExitFor(end);
    else if (aborted) rc = kExitInterrupted;
    // Only a run that ended cleanly is saved: the points are stored, copied with the final
    // parameters, and the end time is read under the data lock.
    if (rc == kExitOk) {
        exam.Data->SavePoints();
        TKineticsRecord record;
        record.Param = exam.GetParam();
        exam.CopyPointsTo(record.Points);
        {
            auto l = exam.Data->lock();
            record.AcquiredAt = exam.Data->EndTime;
        }
        std::fprintf(stderr, "Kinetics complete! %d points\n", points);
        if (!o.out.isEmpty()) {
            record.Caption = QFileInfo(o.out).completeBaseName();
            if (!SaveKineticsFile(o.out, record)) rc = kExitFailure;
            else std::fprintf(stderr, "Saved %s\n", o.out.toLocal8Bit().constData());
        }
        // The CSV is skipped when the .knd save was asked for and failed.
        if (!o.csv.isEmpty() && rc == kExitOk) {
            if (!WriteKineticsCsv(o.csv, record)) rc = kExitFailure;
            else std::fprintf(stderr, "Wrote %s\n", o.csv.toLocal8Bit().constData());
        }
    }
    // Release, ready status and the settings save run after every started run, failed ones
    // included, so the next run starts from these parameters.
    exam.Release();
    inst->setStatus(isReady);
    KineticsSettings(settings).Set(exam.GetParam());
    // A settings write failure is only reported; the exit code stays as it was.
    if (!settings.Save()) PrintError(QStringLiteral("Cannot write the settings file."));
    return rc;
}

const CliCommandRegistrar regKinetics{
    {"kinetics",
     "--wave NM --time S --interval S [--mode abs|t|e] [--cells LIST] [--out FILE.knd] [--csv FILE] [--yes]",
     "Follow a reaction at one wavelength: a reading every --interval s (1 to 60) from 0 to --time s (up to "
     "86400), printed as \"time_s,value\" rows as they arrive (\"cell,time_s,value\" for several cells), "
     "saved as .knd and/or CSV. Models that keep a zero per cell are zeroed first.",
     &RunKinetics}};

}  // namespace
}  // namespace absorbix::cli
