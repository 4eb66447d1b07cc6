// dnaprot: nucleic acid and protein of each sample by a preset method, run
// the way the DNA/protein window runs it at Start.
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/cli_numbers.h"
#include "cli/dnaprot_files.h"
#include "cli/fixed_wave_zeroing.h"
#include "cli/instrument_steps.h"
#include "cli/photometric_files.h"
#include "cli/prompts.h"
#include "cli/run_session.h"
#include "modes/dnaprot/dnaprot_exam.h"
#include "modes/dnaprot/dnaprot_method.h"
#include "modes/dnaprot/dnaprot_settings.h"
#include "modes/mode_settings.h"
#include "records/sys_settings.h"

namespace absorbix::cli {
namespace {

// method -1 means not given, and ParseOptions refuses it. r stays text, "1" by default, because it
// feeds both the formula text and WLCoef. When cells is unset, the sample cells of the loaded
// parameters are left as they are.
struct DNAProtOptions {
    int method = -1;
    bool correction = false;
    QString r = QStringLiteral("1");
    std::optional<std::vector<int>> cells;
    QString out;
    bool yes = false;
};

// --yes is removed first by TakeYesOption, wherever it stands. --correct320 is the only option
// without a value. On any error the reason is printed and the function returns false.
bool ParseOptions(QStringList args, DNAProtOptions& o) {
    o.yes = TakeYesOption(args);
    bool rGiven = false;
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        if (opt == "--correct320") {
            o.correction = true;
            continue;
        }
        if (args.isEmpty()) {
            PrintError(QStringLiteral("%1 needs a value").arg(opt));
            return false;
        }
        const QString v = args.takeFirst();
        bool ok = true;
        if (opt == "--method") {
            o.method = v.toInt(&ok);
            // Only dmA230A260 and dmA280A260 are accepted; a number that parses but is neither is
            // a bad value.
            ok = ok && (o.method == dmA230A260 || o.method == dmA280A260);
        } else if (opt == "--r") {
            // rGiven is set even for a bad --r, but the bad-value error returns first.
            const auto r = CoefficientText(v);
            ok = r.has_value();
            if (ok) o.r = *r;
            rGiven = true;
        } else if (opt == "--cells") {
            // An empty list is refused like one that cannot be parsed.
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
    if (o.method < 0) {
        PrintError(QStringLiteral("--method 0 (A230/A260) or 1 (A280/A260) is required"));
        return false;
    }
    if (rGiven && !o.correction) {
        PrintError(QStringLiteral("--r needs --correct320"));
        return false;
    }
    return true;
}

// Checks the options, the wavelengths and the cells before touching the instrument. It then builds
// the parameters, zeroes when the scheme needs it, and streams one CSV row per sample while the
// exam runs. Release, the status reset and the settings save run whatever the outcome.
int RunDNAProt(CliContext& ctx, const QStringList& args) {
    DNAProtOptions o;
    if (!ParseOptions(args, o)) return kExitUsage;
    auto inst = ctx.requireInstrument();
    if (!inst) return kExitCannotRun;
    const auto [a1, a2] = DNAProtPresetWaves(o.method);
    // The preset wavelengths are multiplied by ten before they go into the wave list, so 260
    // becomes 2600.
    const std::vector<int32_t> waves = DNAProtWaves(a1 * 10, a2 * 10, o.correction);
    // Any wavelength outside the instrument profile stops the command before anything is measured.
    for (int w : waves)
        if (!InProfileRange(*inst, w)) return kExitUsage;
    const TModelCapabilities caps = inst->Capabilities();
    // Without a profile cellCount is 0, so on a multi-cell instrument every cell given is refused.
    const int cellCount = inst->Profile ? inst->Profile->CellCount : 0;
    // A single-cell instrument takes at most one cell; cell numbers are range-checked only on
    // multi-cell instruments.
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
    TDNAProtExam exam(port, inst, &owner, home);
    // What OK of the parameter dialog makes of the method.
    TDNAProtParam p = DNAProtSettings(settings).Have() ? DNAProtSettings(settings).Get() : exam.GetParam();
    p.ResultType = 0;
    p.ExamMethod = static_cast<uint8_t>(o.method);
    p.WlRevise = o.correction;
    // Parses r with the C locale, so "0.5" reads the same under any system locale.
    p.WLCoef = QLocale::c().toFloat(o.r);
    p.Waves = waves;
    p.Formulas = DNAProtFormulas(o.method, DNAProtPresetCoefficients(o.method), o.correction, o.r);
    p.ReferCellNo = static_cast<uint16_t>(caps.ReferCellNo(cellCount, 1));
    if (!caps.MultiCell()) p.FirstSampleCell = 2;
    // On a multi-cell instrument the list becomes SampleCells. On a single-cell instrument its
    // only entry becomes FirstSampleCell, replacing the default of 2.
    if (o.cells) {
        if (caps.MultiCell()) p.SampleCells.assign(o.cells->begin(), o.cells->end());
        else p.FirstSampleCell = static_cast<uint16_t>(o.cells->front());
    }
    p.ScanMode = 0;
    p.SaveMode = 2;  // the command saves the page itself
    if (!o.out.isEmpty()) {
        ChangeExamFileExt(o.out, eftDNAProt);
        p.DNAFileName = o.out;
    }
    exam.SetParam(p);

    PromptResponder responder(o.yes);
    // With the zero-set scheme, zeroing runs over the sample cells and waves first, and
    // ZeroSetFits must then accept the result, or the run fails.
    if (exam.Scheme() == TFixedWaveScheme::ZeroSet) {
        if (int rc = RunFixedWaveZero(ctx, inst, p.SampleCells, p.Waves, responder); rc != kExitOk) return rc;
        if (!exam.ZeroSetFits()) {
            PrintError(QStringLiteral("Please Perform Zeroing First!"));
            return kExitFailure;
        }
    }
    exam.SetForceReference(true);
    exam.SetRunOption(1);

    TDNAProtRecord record;
    record.Param = p;
    int taken = 0;
    int printed = 0;
    bool aborted = false;
    // The CSV header is printed before the run, and the rows follow as each sample completes.
    PrintOut(CsvLine(DNAProtCsvHeader()));
    // The readings as the window takes them (the background with its sample).
    auto take = [&](int end) {
        auto& data = exam.WaveData();
        auto l = data.lock();
        for (; taken < end && TExamData::InRange(taken, data.Points); ++taken)
            record.Points.push_back(data.Points[size_t(taken)]);
    };
    const RunEnd end = RunExam(
        exam, owner,
        [&] {
            const bool started = exam.Start();
            // taken starts at the value RunStart returns, so points from before this run are never
            // copied.
            taken = exam.RunStart();
            return started;
        },
        [&](const ExamMessage& m) {
            switch (responder.answer(exam, m)) {
            case PromptAnswer::Resumed: return Next::Continue;
            case PromptAnswer::Aborted: aborted = true; return Next::Done;
            case PromptAnswer::NotAPrompt: break;
            }
            if (m.id == WM_EXAM_POINT) take(m.index + 1);
            if (m.id == WM_EXAM_FORMULA) {
                // A formula message covers the sample's readings at every wave, so the copy
                // reaches index plus the number of waves.
                take(m.index + static_cast<int>(waves.size()));
                // The protein formula is the last: the sample's row is complete.
                if (m.wParam == 2) PrintOut(CsvLine(DNAProtCsvRow(record, printed++)));
            }
            return m.id == WM_EXAM_DONE ? Next::Done : Next::Continue;
        });
    if (aborted) exam.Stop();
    // When RunExam did not end as Handled its own exit code wins; otherwise an abort gives
    // kExitInterrupted.
    int rc = end != RunEnd::Handled ? ExitFor(end) : aborted ? kExitInterrupted : kExitOk;
    if (rc == kExitOk) {
        {
            // EndTime is read under the data lock because the exam's data is shared with the
            // running exam.
            auto l = exam.Data->lock();
            record.AcquiredAt = exam.Data->EndTime;
        }
        if (!o.out.isEmpty()) {
            record.Caption = QFileInfo(o.out).completeBaseName();
            // The page is saved only after a clean run and only with --out, with the caption taken
            // from the file's base name.
            if (!SaveDNAProtFile(o.out, record)) rc = kExitFailure;
            else std::fprintf(stderr, "Saved %s\n", o.out.toLocal8Bit().constData());
        }
    }
    exam.Release();
    inst->setStatus(isReady);
    // The parameters the exam holds are stored on every path, so the next run starts from them.
    DNAProtSettings(settings).Set(exam.GetParam());
    if (!settings.Save()) PrintError(QStringLiteral("Cannot write the settings file."));
    return rc;
}

// The usage text spells out both methods' formulas and the printed columns, so it must stay in
// line with DNAProtFormulas and DNAProtCsvHeader.
const CliCommandRegistrar regDNAProt{
    {"dnaprot", "--method 0|1 [--correct320 [--r R]] [--cells LIST] [--out FILE.dpt] [--yes]",
     "Measure nucleic acid and protein: method 0 reads 230 and 260 nm (DNA 49.1*A260 - 3.48*A230, protein "
     "183.0*A230 - 75.8*A260), method 1 reads 260 and 280 nm (DNA 62.9*A260 - 36.0*A280, protein 1552*A280 - "
     "757.3*A260); --correct320 also reads 320 nm and takes R times it from each reading. Prints one row per "
     "sample (cell, ratio A1/A2, nucleic_acid, protein; empty where there is no value) and saves the page as .dpt.",
     &RunDNAProt}};

}  // namespace
}  // namespace absorbix::cli
