// scan: a spectrum scan run the way the spectrum window runs it at Start.
#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <cstdio>
#include <thread>
#include <unistd.h>

#include "cli/cli_command.h"
#include "cli/cli_numbers.h"
#include "cli/instrument_steps.h"
#include "cli/interrupt.h"
#include "cli/prompts.h"
#include "cli/run_session.h"
#include "cli/spectrum_files.h"
#include "instrument/baseline_exam.h"
#include "instrument/instrument_tables.h"
#include "modes/spectrum/spectrum_exam.h"
#include "records/repeat_series.h"
#include "modes/mode_settings.h"
#include "modes/spectrum/spectrum_settings.h"
#include "records/sys_settings.h"

namespace absorbix::cli {
namespace {

// Holds the parsed scan command line. The optional fields stay unset until their option is given,
// and RunScan falls back to stored parameters for any that are unset. The repeat count defaults to
// one scan and the interval defaults to no wait; the interval is in seconds.
struct ScanOptions {
    std::optional<int> from, to, step;  // tenths of nm
    std::optional<int> mode, speed;
    std::optional<std::vector<int>> cells;
    int repeat = 1;
    int interval = 0;
    QString out, csv;
    bool yes = false;
};

// Matching ignores case. Any other text gives -1, which ParseScanOptions rejects through its `>=
// 0` test.
int ModeFromText(const QString& t) {
    const QString s = t.toLower();
    if (s == "abs") return dmAbs;
    if (s == "t" || s == "t%") return dmTrans;
    if (s == "e") return dmEnergy;
    if (s == "r") return dmReflect;
    return -1;
}

// Returns 0, 1 or 2, which RunScan stores directly as the scan speed; -1 marks unknown text.
int SpeedFromText(const QString& t) {
    const QString s = t.toLower();
    if (s == "fast") return 0;
    if (s == "middle") return 1;
    if (s == "slow") return 2;
    return -1;
}

// Removes --yes wherever it appears, then reads the rest as option/value pairs. It stops at the
// first missing value, unknown option or bad value and prints one error. A repeated option
// overrides the earlier one. From, to and step must all be given, and to must exceed from: --from
// 500 --to 500 fails.
bool ParseScanOptions(QStringList args, ScanOptions& o) {
    o.yes = TakeYesOption(args);
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        if (args.isEmpty()) {
            PrintError(QStringLiteral("%1 needs a value").arg(opt));
            return false;
        }
        const QString v = args.takeFirst();
        bool ok = true;
        // The assignment inside the test both stores the parsed value and checks whether parsing
        // succeeded.
        if (opt == "--from") ok = (o.from = ParseTenthsNm(v)).has_value();
        else if (opt == "--to") ok = (o.to = ParseTenthsNm(v)).has_value();
        else if (opt == "--step") ok = (o.step = ParseTenthsNm(v)).has_value() && *o.step > 0;
        else if (opt == "--mode") ok = (o.mode = ModeFromText(v)) >= 0;
        else if (opt == "--speed") ok = (o.speed = SpeedFromText(v)) >= 0;
        else if (opt == "--cells") ok = (o.cells = ParseIntList(v)).has_value() && !o.cells->empty();
        else if (opt == "--repeat") o.repeat = v.toInt(&ok), ok = ok && o.repeat >= 1 && o.repeat <= 9999;
        else if (opt == "--interval") o.interval = v.toInt(&ok), ok = ok && o.interval >= 0 && o.interval <= 65535;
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
    if (!o.from || !o.to || !o.step) {
        PrintError(QStringLiteral("--from, --to and --step are required"));
        return false;
    }
    if (*o.to <= *o.from) {
        PrintError(QStringLiteral("Wavelength range setting is error!"));
        return false;
    }
    return true;
}

// The display range the parameter dialog presets for a data mode.
void PresetDisplayRange(TSpectrumExamParam& p) {
    // Every data mode starts its range at 0, and only the maximum differs; modes not listed get
    // 999.9.
    switch (p.ResultType) {
    case dmAbs: p.ResultMin = 0, p.ResultMax = 4; break;
    case dmTrans: p.ResultMin = 0, p.ResultMax = 100; break;
    case dmEnergy: p.ResultMin = 0, p.ResultMax = 10; break;
    default: p.ResultMin = 0, p.ResultMax = 999.9; break;
    }
}

class Progress {
public:
    // Checks once whether stderr is a terminal. A terminal gets one line rewritten with a carriage
    // return, while a pipe or file gets one line per change.
    explicit Progress(int total) : total_(total), tty_(::isatty(STDERR_FILENO)) {}
    void point(const char* what, int tenths, int done) {
        // Done points are scaled to a percentage capped at 100; for example, 50 of 200 gives 25. A
        // total of 0 shows 100.
        const int pct = total_ > 0 ? std::min(100, done * 100 / total_) : 100;
        // Off a terminal, a point with the same label and percentage as the last one prints
        // nothing, so logs stay short.
        if (!tty_ && pct == lastPct_ && std::string(what) == lastWhat_) return;
        lastPct_ = pct;
        lastWhat_ = what;
        std::fprintf(stderr, tty_ ? "\r%s %7.1f nm %3d%%" : "%s %.1f nm %d%%\n", what, tenths / 10.0, pct);
        std::fflush(stderr);
    }
    void end() {
        if (tty_) std::fprintf(stderr, "\n");
    }

private:
    int total_;
    bool tty_;
    int lastPct_ = -1;
    std::string lastWhat_;
};


// The baseline of a baseline-per-cell instrument over the scan's grid and cells.
int RunBaseline(CliContext& ctx, TInstrumentRec& inst, const TSpectrumExamParam& p, PromptResponder& responder) {
    {
        // The tables lock is held only while the baseline grid and cells are written, and it is
        // released before the exam starts.
        auto l = Tables().lock();
        Tables().SpecBaseCells.assign(p.SampleCells.begin(), p.SampleCells.end());
        Tables().SpecBaseStart = p.WaveMin;
        Tables().SpecBaseEnd = p.WaveMax;
        Tables().SpecBaseStep = p.Stepping;
    }
    auto port = ctx.ws.createPort();
    RecordingOwner owner;
    // The aliasing constructor with an empty owner gives a shared_ptr that points at inst but owns
    // nothing, so the exam never deletes the caller's record.
    std::shared_ptr<TInstrumentRec> rec(std::shared_ptr<TInstrumentRec>{}, &inst);
    TBaseLineExam exam(port, rec, &owner);
    exam.SetDataMode(p.ResultType);
    exam.SetDisplayRange(p.ResultMin, p.ResultMax);
    // The expected points are the grid points times the cells. For example, 3 cells over a
    // 101-point grid expect 303 reference points.
    const int total = TSpectrumExamData::GridCount(p.WaveMin, p.WaveMax, p.Stepping) * int(p.SampleCells.size());
    Progress progress(total);
    int done = 0;
    bool aborted = false;
    std::fprintf(stderr, "Baseline Correcting... Please Wait\n");
    // Each message first goes to the responder; only messages that are not prompts reach the
    // progress and end checks.
    const RunEnd end = RunExam(exam, owner, [&] { return exam.Start(); }, [&](const ExamMessage& m) {
        switch (responder.answer(exam, m)) {
        case PromptAnswer::Resumed: return Next::Continue;
        case PromptAnswer::Aborted: aborted = true; return Next::Done;
        case PromptAnswer::NotAPrompt: break;
        }
        if (m.id == WM_REFERENCE_POINT) progress.point("Baseline", int(m.wParam), ++done);
        // The baseline ends on either zeroing done or exam done.
        if (m.id == WM_ZEROING_DONE || m.id == WM_EXAM_DONE) return Next::Done;
        return Next::Continue;
    });
    progress.end();
    // Stop is called only after an abort. Release and the ready status always follow, so the
    // instrument is freed even on failure.
    if (aborted) exam.Stop();
    exam.Release();
    inst.setStatus(isReady);
    // An abnormal run end takes precedence over an abort when choosing the exit code.
    if (end != RunEnd::Handled) return ExitFor(end);
    if (aborted) return kExitInterrupted;
    std::fprintf(stderr, "Baseline Calibration Complete!\n");
    return kExitOk;
}

// Parses options, checks the instrument, and merges the stored parameters with the options. It
// runs a baseline when the model needs one, then loops over the repeat series, saving each scan
// and finally storing the parameters back into the settings.
int RunScan(CliContext& ctx, const QStringList& args) {
    ScanOptions o;
    if (!ParseScanOptions(args, o)) return kExitUsage;
    auto inst = ctx.requireInstrument();
    if (!inst) return kExitCannotRun;
    if (int rc = EnsureReady(ctx, *inst); rc != kExitOk) return rc;

    // An empty file name gives the workspace folder itself, which serves as the home for both the
    // settings and the exam.
    const QString home = ctx.ws.folder().file(QString());
    TSysSettings settings(QDir(home).absolutePath());
    RegisterModeSettings(settings);
    settings.Load();

    auto port = CreatePortOrReport(ctx);
    if (!port) return kExitCannotRun;
    RecordingOwner owner;
    TSpectrumExam exam(port, inst, &owner, QDir(home).absolutePath());
    // Stored parameters when there are any, overridden by the options.
    TSpectrumExamParam p = SpectrumSettings(settings).Have() ? SpectrumSettings(settings).Get() : exam.GetParam();
    const TModelCapabilities caps = inst->Capabilities();
    p.WaveMin = *o.from;
    p.WaveMax = *o.to;
    // Stepping is a 16-bit field, so larger steps are clamped to 65535 tenths.
    p.Stepping = static_cast<uint16_t>(std::min(*o.step, 65535));
    // The display range is preset only when the mode actually changes, so a stored range for the
    // same mode is kept.
    if (o.mode && *o.mode != p.ResultType) {
        p.ResultType = static_cast<uint8_t>(*o.mode);
        PresetDisplayRange(p);
    }
    if (o.speed) p.ScanSpeed = static_cast<uint8_t>(*o.speed);
    if (o.cells) p.SampleCells.assign(o.cells->begin(), o.cells->end());
    else if (caps.ReflectanceCell != 0 && p.ResultType == dmReflect) p.SampleCells = {caps.ReflectanceCell};
    // The single-cell field follows the first listed cell.
    if (!p.SampleCells.empty()) p.SampleCell = static_cast<uint16_t>(p.SampleCells.front());
    // Scan mode becomes 1 only when more than one scan is requested.
    p.ScanMode = o.repeat > 1 ? 1 : 0;
    p.ReapeatTimes = static_cast<uint16_t>(o.repeat);
    p.TimeInterval = static_cast<uint16_t>(o.interval);
    p.SaveMode = o.out.isEmpty() ? 2 : 0;
    if (!o.out.isEmpty()) {
        ChangeExamFileExt(o.out, eftSpectrum);
        p.SpecFileName = o.out;
    }
    // The CSV name carries its extension before a series numbers it, as the
    // data file name does.
    if (!o.csv.isEmpty()) o.csv = TRepeatSeries::FileName(o.csv, 1, false, QStringLiteral("csv"));
    // Without a profile, the cell count is 0.
    const int profileCells = inst->Profile ? inst->Profile->CellCount : 0;
    for (int c : p.SampleCells)
        if (caps.MultiCell() && (c < 1 || c > profileCells + 1)) {
            PrintError(QStringLiteral("Cell %1 is not a position of this instrument (1 to %2).").arg(c).arg(profileCells));
            return kExitUsage;
        }
    // The parameters must be set before the baseline and the scans run.
    exam.SetParam(p);

    PromptResponder responder(o.yes);
    // Energy mode skips the baseline. A failed baseline returns before any scan starts.
    if (caps.Cells == TCellScheme::BaselinePerCell && p.ResultType != dmEnergy) {
        if (int rc = RunBaseline(ctx, *inst, p, responder); rc != kExitOk) return rc;
    }
    // No reference of an earlier run is known here.
    if (caps.Cells == TCellScheme::ReferenceCopies) exam.SetForceReference(true);

    // Single-cell models count one cell whatever the list holds.
    const int cellsScanned = caps.MultiCell() ? int(p.SampleCells.size()) : 1;
    const int total = TSpectrumExamData::GridCount(p.WaveMin, p.WaveMax, p.Stepping) * cellsScanned;
    TRepeatSeries series(o.repeat > 1 ? TRepeatSeries::kCounted : TRepeatSeries::kOnce, o.repeat, o.interval,
                         cellsScanned);
    int rc = kExitOk;
    // The series advances after each pass; the loop leaves only through a break.
    for (;; series.Advance()) {
        const int scan = series.Number();
        if (scan > 1 && o.interval > 0) {
            std::fprintf(stderr, "Waiting %d s before scan %d\n", o.interval, scan);
            // Waiting in 50 ms slices lets an interrupt cut the pause short. A 3 s interval takes
            // 60 slices.
            for (int ms = 0; ms < o.interval * 1000 && !Interrupted(); ms += 50)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // Run option 1 is used for the first scan only.
        exam.SetRunOption(scan == 1 ? 1 : 0);
        // The owner is cleared so that one scan's messages cannot leak into the next.
        owner.clear();
        Progress progress(total);
        int points = 0, refs = 0;
        bool aborted = false;
        // Start is used unless the series is restarting an exam that is neither newly created nor
        // stopped; in that case Restart continues it.
        const bool first = !series.Restart() || exam.ExamState == esCreated || exam.ExamState == esStopped;
        if (series.Count() > 1) std::fprintf(stderr, "Scan %d of %d\n", scan, series.Count());
        const RunEnd end = RunExam(exam, owner, [&] { return first ? exam.Start() : exam.Restart(); },
                                   [&](const ExamMessage& m) {
            switch (responder.answer(exam, m)) {
            case PromptAnswer::Resumed: return Next::Continue;
            case PromptAnswer::Aborted: aborted = true; return Next::Done;
            case PromptAnswer::NotAPrompt: break;
            }
            switch (m.id) {
            case WM_EXAM_POINT: progress.point("Scan", int(m.wParam), ++points); break;
            case WM_REFERENCE_POINT:
                // Each reference reading counts for every scanned cell, keeping the reference
                // progress on the same scale as the scan total.
                progress.point("Reference", int(m.wParam), ++refs * cellsScanned);
                break;
            // Zeroing done is answered at once with Resume, so the scan continues without input.
            case WM_ZEROING_DONE: exam.Resume(); break;  // the window's continue
            case WM_EXAM_DONE: return Next::Done;
            default: break;
            }
            return Next::Continue;
        });
        progress.end();
        if (aborted) exam.Stop();
        if (end != RunEnd::Handled) {
            rc = ExitFor(end);
            break;
        }
        if (aborted) {
            rc = kExitInterrupted;
            break;
        }
        // End of a scan as the window handles it.
        exam.Data->SavePoints();
        TExamPointList page;
        exam.CopyPointsTo(page);
        exam.SetForceReference(false);
        std::fprintf(stderr, "Scan complete! %d points\n", points);
        TSpectrumRecord record;
        record.Param = exam.GetParam();
        record.Points = std::move(page);
        {
            // EndTime is read under the data lock.
            auto l = exam.Data->lock();
            record.AcquiredAt = exam.Data->EndTime;
        }
        if (!o.out.isEmpty()) {
            // The series numbers the file name per scan, and the caption is taken from that
            // numbered name.
            const QString name = series.FileName(o.out, eftSpectrum);
            record.Caption = QFileInfo(name).completeBaseName();
            if (!SaveSpectrumFile(name, record)) rc = kExitFailure;
            else PrintOut(QStringLiteral("Saved %1").arg(name));
        }
        // The CSV is written only if the .std save did not fail.
        if (!o.csv.isEmpty() && rc == kExitOk) {
            const QString name = TRepeatSeries::FileName(o.csv, scan, series.IsSeries(), QStringLiteral("csv"));
            if (!WriteSpectrumCsv(name, record)) rc = kExitFailure;
            else PrintOut(QStringLiteral("Wrote %1").arg(name));
        }
        // With neither output file given, the spectrum goes to stdout as CSV with one decimal for
        // wavelength and nine significant digits for value.
        if (o.out.isEmpty() && o.csv.isEmpty()) {
            PrintOut(QStringLiteral("wavelength_nm,value"));
            for (int i = 0; i < record.Size(); ++i)
                PrintOut(QStringLiteral("%1,%2").arg(record.X(i), 0, 'f', 1).arg(record.Value(i), 0, 'g', 9));
        }
        // The loop stops at the first failure or after the last scan of the series.
        if (rc != kExitOk || !series.HasNext()) break;
    }
    // The final parameters become the stored settings for the next run. A failed settings save is
    // only reported and does not change rc.
    exam.Release();
    inst->setStatus(isReady);
    SpectrumSettings(settings).Set(exam.GetParam());
    if (!settings.Save()) PrintError(QStringLiteral("Cannot write the settings file."));
    return rc;
}

// Registers the command when the program's statics are initialised.
const CliCommandRegistrar regScan{
    {"scan",
     "--from NM --to NM --step NM [--mode abs|t|e|r] [--speed fast|middle|slow] [--cells LIST] "
     "[--repeat N --interval S] [--out FILE.std] [--csv FILE.csv] [--yes]",
     "Scan a spectrum (baseline first for models that need one); save it as .std and/or CSV.", &RunScan}};

}  // namespace
}  // namespace absorbix::cli
