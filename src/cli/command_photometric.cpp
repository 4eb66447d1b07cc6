// photometric: readings at a few fixed wavelengths and up to two formulas
// per sample, run the way the photometric window runs it at Start.
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <chrono>
#include <cstdio>
#include <thread>

#include "cli/cli_command.h"
#include "cli/cli_numbers.h"
#include "cli/fixed_wave_zeroing.h"
#include "cli/instrument_steps.h"
#include "cli/interrupt.h"
#include "cli/photometric_files.h"
#include "cli/prompts.h"
#include "cli/run_session.h"
#include "instrument/instrument_tables.h"
#include "modes/fixed_wave/wave_formula.h"
#include "modes/mode_settings.h"
#include "modes/photometric/photometric_exam.h"
#include "modes/photometric/photometric_settings.h"
#include "records/repeat_series.h"
#include "records/sys_settings.h"

namespace absorbix::cli {
namespace {

// CheckMethod enforces these limits; e.g. six wavelengths and two formulas make 8 columns and are
// refused against the limit of 7.
constexpr int kMaxWaves = 6;
constexpr int kMaxFormulas = 2;
constexpr int kMaxColumns = 7;  // wavelengths and formulas together

// A repeat of 1 means a single run and an interval of 0 means no wait between runs.
struct PhotometricOptions {
    std::vector<int> waves;  // tenths of nm
    std::vector<TFormula> formulas;
    std::optional<int> mode;
    std::optional<std::vector<int>> cells;
    int repeat = 1;
    int interval = 0;
    QString out, csv;
    bool yes = false;
};

// "TITLE=TEXT" names the column; a bare TEXT is its own title.
TFormula FormulaFromArgument(const QString& arg) {
    // The title needs text before the '=' and the formula text after it; otherwise the whole
    // argument, upper-cased, is both. E.g. "ratio=a/b" gives title "ratio" and text "A/B", while
    // "=A" gives "=A" for both.
    const qsizetype eq = arg.indexOf('=');
    if (eq > 0 && arg.mid(eq + 1).trimmed().size() > 0)
        return TFormula{arg.left(eq).trimmed(), arg.mid(eq + 1).trimmed().toUpper()};
    return TFormula{arg.trimmed().toUpper(), arg.trimmed().toUpper()};
}

// The checks of the parameter dialog, each refused with a one-line reason.
bool CheckMethod(const PhotometricOptions& o) {
    if (o.waves.empty()) {
        PrintError(QStringLiteral("No WaveLen added! --waves is required."));
        return false;
    }
    if (o.waves.size() > size_t(kMaxWaves)) {
        PrintError(QStringLiteral("Not Valid! At most %1 wavelengths (%2 given).").arg(kMaxWaves).arg(o.waves.size()));
        return false;
    }
    // A set smaller than the list means some wavelength was given twice.
    if (QSet<int>(o.waves.begin(), o.waves.end()).size() != qsizetype(o.waves.size())) {
        PrintError(QStringLiteral("Error,Same Wavelength!"));
        return false;
    }
    if (o.formulas.size() > size_t(kMaxFormulas)) {
        PrintError(QStringLiteral("Not Valid! At most %1 formulas (%2 given).").arg(kMaxFormulas).arg(o.formulas.size()));
        return false;
    }
    if (o.waves.size() + o.formulas.size() > size_t(kMaxColumns)) {
        PrintError(QStringLiteral("Not Valid! Wavelengths and formulas together are at most %1.").arg(kMaxColumns));
        return false;
    }
    const int n = int(o.waves.size());
    // With n wavelengths a formula may use the letters A up to the n-th letter; e.g. with 3
    // wavelengths "A+D" is refused and C is named as the last letter. Read errors report a 1-based
    // position.
    for (size_t i = 0; i < o.formulas.size(); ++i) {
        const QString& text = o.formulas[i].Content;
        const TFormulaCheck check = CheckFormula(text);
        if (!check.ok) {
            PrintError(QStringLiteral("Formula %1 \"%2\" cannot be read at position %3: %4")
                           .arg(i + 1)
                           .arg(text)
                           .arg(check.position + 1)
                           .arg(check.reason));
            return false;
        }
        if (!FormulaLettersWithin(text, n)) {
            PrintError(QStringLiteral("Formula Error! Formula %1 \"%2\" uses a letter beyond %3, the last wavelength.")
                           .arg(i + 1)
                           .arg(text)
                           .arg(QChar('A' + n - 1)));
            return false;
        }
    }
    return true;
}

// --waves replaces any earlier list while --formula appends, so formulas keep their command-line
// order.
bool ParseOptions(QStringList args, PhotometricOptions& o) {
    o.yes = TakeYesOption(args);
    bool intervalGiven = false;
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        if (args.isEmpty()) {
            PrintError(QStringLiteral("%1 needs a value").arg(opt));
            return false;
        }
        const QString v = args.takeFirst();
        bool ok = true;
        if (opt == "--waves") {
            const auto waves = ParseTenthsList(v);
            ok = waves.has_value();
            if (ok) o.waves = *waves;
        } else if (opt == "--formula") {
            o.formulas.push_back(FormulaFromArgument(v));
        } else if (opt == "--mode") {
            // Only abs maps to 0; t and t% map to 1, and any other text fails.
            const QString m = v.toLower();
            ok = m == "abs" || m == "t" || m == "t%";
            o.mode = m == "abs" ? 0 : 1;
        } else if (opt == "--cells") {
            ok = (o.cells = ParseIntList(v)).has_value() && !o.cells->empty();
        } else if (opt == "--repeat") {
            o.repeat = v.toInt(&ok), ok = ok && o.repeat >= 1 && o.repeat <= 65535;
        } else if (opt == "--interval") {
            o.interval = v.toInt(&ok), ok = ok && o.interval >= 0 && o.interval <= 65535;
            intervalGiven = true;
        } else if (opt == "--out") {
            o.out = v;
        } else if (opt == "--csv") {
            o.csv = v;
        } else {
            PrintError(QStringLiteral("unknown option %1").arg(opt));
            return false;
        }
        if (!ok) {
            PrintError(QStringLiteral("bad value for %1: %2").arg(opt, v));
            return false;
        }
    }
    // Checked after the loop so --interval may come before --repeat; the method checks run last.
    if (intervalGiven && o.repeat < 2) {
        PrintError(QStringLiteral("--interval needs --repeat N with N above 1"));
        return false;
    }
    return CheckMethod(o);
}

int RunPhotometric(CliContext& ctx, const QStringList& args) {
    PhotometricOptions o;
    if (!ParseOptions(args, o)) return kExitUsage;
    auto inst = ctx.requireInstrument();
    if (!inst) return kExitCannotRun;
    // The first wavelength outside the instrument's range ends the command with kExitUsage.
    for (int w : o.waves)
        if (!InProfileRange(*inst, w)) return kExitUsage;
    const TModelCapabilities caps = inst->Capabilities();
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
    TPhotometricExam exam(port, inst, &owner, home);
    // Stored parameters when there are any; the method comes from the options.
    TPhotometricParam p = PhotometricSettings(settings).Have() ? PhotometricSettings(settings).Get() : exam.GetParam();
    p.Waves.assign(o.waves.begin(), o.waves.end());
    p.Formulas = o.formulas;
    // Without --mode the stored or default result type stays.
    if (o.mode) p.ResultType = static_cast<uint8_t>(*o.mode);
    // The reference and sample places as the parameter dialog sets them: a
    // stored record's FirstSampleCell is its first listed cell, which on a
    // one-cell model is the reference place.
    p.ReferCellNo = static_cast<uint16_t>(caps.ReferCellNo(cellCount, 1));
    if (!caps.MultiCell()) p.FirstSampleCell = 2;
    if (o.cells) {
        if (caps.MultiCell()) p.SampleCells.assign(o.cells->begin(), o.cells->end());
        else p.FirstSampleCell = static_cast<uint16_t>(o.cells->front());
    }
    // A repeat above 1 switches to the repeated scan mode.
    p.ScanMode = o.repeat > 1 ? 1 : 0;
    p.ReapeatTimes = static_cast<uint16_t>(o.repeat);
    p.TimeInterval = static_cast<uint16_t>(o.interval);
    // The command saves each run itself, under the series' names.
    p.SaveMode = 2;
    p.DoAverage = false;
    if (!o.out.isEmpty()) {
        ChangeExamFileExt(o.out, eftPhotometric);
        p.PhotFileName = o.out;
    }
    // The CSV name is passed once through TRepeatSeries::FileName as run 1 outside a series, and
    // each run's name is later built from that result.
    if (!o.csv.isEmpty()) o.csv = TRepeatSeries::FileName(o.csv, 1, false, QStringLiteral("csv"));
    exam.SetParam(p);

    PromptResponder responder(o.yes);
    // Only the ZeroSet scheme is zeroed first, and it must fit the cells and wavelengths
    // afterwards or the command fails.
    if (exam.Scheme() == TFixedWaveScheme::ZeroSet) {
        if (int rc = RunFixedWaveZero(ctx, inst, p.SampleCells, p.Waves, responder); rc != kExitOk) return rc;
        if (!exam.ZeroSetFits()) {
            PrintError(QStringLiteral("Please Perform Zeroing First!"));
            return kExitFailure;
        }
    }
    // As a newly opened window: the first run measures its reference.
    exam.SetForceReference(true);

    // One page per run: every cell of a run goes into the run's one file.
    TRepeatSeries series(o.repeat > 1 ? TRepeatSeries::kCounted : TRepeatSeries::kOnce, o.repeat, o.interval);
    PrintOut(CsvLine(PhotometricCsvHeader(p)));
    int rc = kExitOk;
    int rowNumber = 0;
    // Each pass is one run; the series advances at the end of each pass, and the loop leaves only
    // through the breaks below.
    for (;; series.Advance()) {
        const int run = series.Number();
        // Runs after the first wait in 50 ms slices, so Interrupted() cuts the wait short; e.g. 30
        // s is up to 600 slices.
        if (run > 1 && o.interval > 0) {
            std::fprintf(stderr, "Waiting %d s before run %d\n", o.interval, run);
            for (int ms = 0; ms < o.interval * 1000 && !Interrupted(); ms += 50)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (series.Count() > 1) std::fprintf(stderr, "Run %d of %d\n", run, series.Count());
        // Only the first run gets run option 1.
        exam.SetRunOption(run == 1 ? 1 : 0);
        owner.clear();
        // A fresh record per run, so each file holds only that run's readings.
        TPhotometricRecord record;
        bool aborted = false;
        const RunEnd end = RunExam(exam, owner, [&] { return exam.Start(); }, [&](const ExamMessage& m) {
            switch (responder.answer(exam, m)) {
            case PromptAnswer::Resumed: return Next::Continue;
            case PromptAnswer::Aborted: aborted = true; return Next::Done;
            case PromptAnswer::NotAPrompt: break;
            }
            if (m.id == WM_EXAM_POINT) {
                // The reading as the run stored it, as the window copies it.
                auto& data = exam.WaveData();
                auto l = data.lock();
                if (TExamData::InRange(m.index, data.Points)) record.Points.push_back(data.Points[size_t(m.index)]);
            }
            return m.id == WM_EXAM_DONE ? Next::Done : Next::Continue;
        });
        if (aborted) exam.Stop();
        if (end != RunEnd::Handled) {
            rc = ExitFor(end);
            break;
        }
        if (aborted) {
            rc = kExitInterrupted;
            break;
        }
        // After the first run the reference is no longer forced.
        exam.SetForceReference(false);
        record.Param = exam.GetParam();
        {
            auto l = exam.Data->lock();
            record.AcquiredAt = exam.Data->EndTime;
        }
        // Row numbers continue across runs; e.g. 3 samples over 2 runs print rows 1 to 6.
        for (int s = 0; s < record.SampleCount(); ++s) PrintOut(CsvLine(PhotometricCsvRow(record, s, ++rowNumber)));
        if (!o.out.isEmpty()) {
            // Each run's .pmd name comes from the series, so a series does not overwrite one file.
            const QString name = series.FileName(o.out, eftPhotometric);
            record.Caption = QFileInfo(name).completeBaseName();
            if (!SavePhotometricFile(name, record)) rc = kExitFailure;
            else std::fprintf(stderr, "Saved %s\n", name.toLocal8Bit().constData());
        }
        // The CSV of a run is skipped when its .pmd save failed.
        if (!o.csv.isEmpty() && rc == kExitOk) {
            const QString name = TRepeatSeries::FileName(o.csv, run, series.IsSeries(), QStringLiteral("csv"));
            if (!WritePhotometricCsv(name, record)) rc = kExitFailure;
            else std::fprintf(stderr, "Wrote %s\n", name.toLocal8Bit().constData());
        }
        // Stops at the first failure or after the last run of the series.
        if (rc != kExitOk || !series.HasNext()) break;
    }
    // Release, ready status and the settings save follow every run that reached the exam, failed
    // ones included.
    exam.Release();
    inst->setStatus(isReady);
    PhotometricSettings(settings).Set(exam.GetParam());
    if (!settings.Save()) PrintError(QStringLiteral("Cannot write the settings file."));
    return rc;
}

const CliCommandRegistrar regPhotometric{
    {"photometric",
     "--waves NM,NM,... [--formula [TITLE=]TEXT]... [--mode abs|t] [--cells LIST] [--repeat N --interval S] "
     "[--out FILE.pmd] [--csv FILE.csv] [--yes]",
     "Read samples at up to six wavelengths with up to two formulas over the letters A, B, ... (the readings "
     "in --waves order); print one row per sample (no, cell, mode, readings, formula values, \"---\" where "
     "there is none) and save the runs as .pmd and/or CSV (numbered in a series). Models that keep a zero per "
     "cell are zeroed first.",
     &RunPhotometric}};

}  // namespace
}  // namespace absorbix::cli
