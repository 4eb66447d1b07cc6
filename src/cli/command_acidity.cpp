// acidity: samples of known pH read at one to three wavelengths, the
// method's formula over each sample's readings, and the curve through the
// (pH, value) pairs, run the way the acidity window runs it at Start.
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <cstdio>

#include "cli/acidity_files.h"
#include "cli/cli_command.h"
#include "cli/cli_numbers.h"
#include "cli/fixed_wave_zeroing.h"
#include "cli/instrument_steps.h"
#include "cli/photometric_files.h"
#include "cli/prompts.h"
#include "cli/run_session.h"
#include "modes/acidity/acidity_exam.h"
#include "modes/acidity/acidity_method.h"
#include "records/sys_settings.h"

namespace absorbix::cli {
namespace {

// Wavelengths are kept in tenths of a nanometre; method stays -1 until an option or the wavelength
// count sets it; cells is empty when --cells is not given.
struct AcidityOptions {
    std::vector<int> waves;
    int method = -1;
    std::optional<double> coef;
    std::vector<double> ph;
    std::optional<std::vector<int>> cells;
    QString out;
    bool yes = false;
};

// Uses the C locale, so '.' is the decimal point whatever the system locale; NaN and infinities
// are rejected, and empty text fails because it splits into one empty item.
std::optional<std::vector<double>> ParseNumberList(const QString& text) {
    std::vector<double> out;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const double v = QLocale::c().toDouble(part.trimmed(), &ok);
        if (!ok || !std::isfinite(v)) return std::nullopt;
        out.push_back(v);
    }
    return out;
}

bool ParseOptions(QStringList args, AcidityOptions& o) {
    // --yes is taken out first, so what remains must be option and value pairs.
    o.yes = TakeYesOption(args);
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        // An option given last with no value after it is reported instead of being read past the
        // end.
        if (args.isEmpty()) {
            PrintError(QStringLiteral("%1 needs a value").arg(opt));
            return false;
        }
        const QString v = args.takeFirst();
        bool ok = true;
        if (opt == "--waves") {
            const auto w = ParseTenthsList(v);
            // One to three wavelengths are accepted.
            ok = w && !w->empty() && w->size() <= 3;
            if (ok) o.waves = *w;
        } else if (opt == "--method") {
            o.method = v.toInt(&ok);
            ok = ok && o.method >= 0 && o.method <= 3;
        } else if (opt == "--coef") {
            const auto k = ParseNumberList(v);
            ok = k && k->size() == 1;
            if (ok) o.coef = k->front();
        } else if (opt == "--ph") {
            const auto ph = ParseNumberList(v);
            ok = ph.has_value();
            if (ok) o.ph = *ph;
        } else if (opt == "--cells") {
            // The list must parse and must not be empty.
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
    // Checked after the loop because options may come in any order.
    if (o.waves.empty() || o.ph.empty()) {
        PrintError(QStringLiteral("--waves and --ph are required"));
        return false;
    }
    // The method by the number of wavelengths when none is given.
    if (o.method < 0) o.method = o.waves.size() == 1 ? 0 : o.waves.size() == 2 ? 1 : 3;
    return true;
}

int RunAcidity(CliContext& ctx, const QStringList& args) {
    AcidityOptions o;
    if (!ParseOptions(args, o)) return kExitUsage;
    auto inst = ctx.requireInstrument();
    if (!inst) return kExitCannotRun;
    TAcidityParam p;
    const std::vector<int32_t> waves(o.waves.begin(), o.waves.end());
    // A fault found for the method, wavelengths and coefficient is printed and ends the run with
    // the usage code before the instrument is touched.
    if (const TQuantMethodFault fault = SetAcidityMethod(p, o.method, waves, o.coef); fault != TQuantMethodFault::None) {
        PrintError(QuantMethodFaultText(fault));
        return kExitUsage;
    }
    for (int w : waves)
        if (!InProfileRange(*inst, w)) return kExitUsage;
    const TModelCapabilities caps = inst->Capabilities();
    // With no profile, cellCount is 0, so any cell checked below fails the range check on a
    // multi-cell instrument.
    const int cellCount = inst->Profile ? inst->Profile->CellCount : 0;
    std::vector<int> cells;
    if (caps.MultiCell()) {
        // Without --cells, one cell per pH value is numbered from 1: "--ph 4,7,10" gives cells 1,
        // 2 and 3.
        if (o.cells) cells = *o.cells;
        else
            for (int c = 1; c <= static_cast<int>(o.ph.size()); ++c) cells.push_back(c);
        for (int c : cells)
            if (c < 1 || c > cellCount) {
                PrintError(QStringLiteral("Cell %1 is not a position of this instrument (1 to %2).").arg(c).arg(cellCount));
                return kExitUsage;
            }
    } else {
        if (o.cells && o.cells->size() > 1) {
            PrintError(QStringLiteral("This instrument measures one sample cell per run; give one cell."));
            return kExitUsage;
        }
        // A one-cell instrument uses the cell given or cell 2, so exactly one pH value must be
        // given.
        cells = {o.cells ? o.cells->front() : 2};
    }
    // For example, three cells with two pH values fails here.
    if (cells.size() != o.ph.size()) {
        PrintError(QStringLiteral("Give one pH value per sample: %1 samples, %2 values.").arg(cells.size()).arg(o.ph.size()));
        return kExitUsage;
    }
    if (int rc = EnsureReady(ctx, *inst); rc != kExitOk) return rc;

    const QString home = QDir(ctx.ws.folder().file(QString())).absolutePath();
    auto port = CreatePortOrReport(ctx);
    if (!port) return kExitCannotRun;
    // Declared before the exam that keeps its address, so it is destroyed after the exam.
    RecordingOwner owner;
    TAcidityExam exam(port, inst, &owner, home);
    // The run defaults, with what OK of the parameter dialog sets.
    TAcidityParam run = exam.GetParam();
    // Only the method, wavelengths and formulas come from the checked parameters; the other fields
    // keep the exam's defaults.
    run.ExamMethod = p.ExamMethod;
    run.Waves = p.Waves;
    run.Formulas = p.Formulas;
    run.ResultType = 0;
    run.ReferCellNo = static_cast<uint16_t>(caps.ReferCellNo(cellCount, 1));
    if (caps.MultiCell()) {
        run.SampleCells.assign(cells.begin(), cells.end());
        // Sample cells are set only for a multi-cell instrument; both kinds take the first cell as
        // FirstSampleCell.
        run.FirstSampleCell = static_cast<uint16_t>(cells.front());
    } else {
        run.FirstSampleCell = static_cast<uint16_t>(cells.front());
    }
    run.SaveMode = 2;  // the command saves the page itself
    if (!o.out.isEmpty()) {
        ChangeExamFileExt(o.out, eftAcidity);
        run.AcidityFileName = o.out;
    }
    exam.SetParam(run);

    PromptResponder responder(o.yes);
    // The ZeroSet scheme needs a zeroing pass over the sample cells and wavelengths first; if the
    // zero set still does not fit afterwards, the run stops with a failure.
    if (exam.Scheme() == TFixedWaveScheme::ZeroSet) {
        if (int rc = RunFixedWaveZero(ctx, inst, run.SampleCells, run.Waves, responder); rc != kExitOk) return rc;
        if (!exam.ZeroSetFits()) {
            PrintError(QStringLiteral("Please Perform Zeroing First!"));
            return kExitFailure;
        }
    }
    exam.SetForceReference(true);
    exam.SetRunOption(1);

    TAcidityRecord record;
    record.Param = run;
    // taken is the next point index to copy from the exam data; printed is the number of sample
    // rows printed so far, which is also the index of the next row.
    int taken = 0;
    int printed = 0;
    bool aborted = false;
    PrintOut(CsvLine(AcidityCsvHeader()));
    // Copies points under the data lock while below end and in range; since taken persists, each
    // point is copied once.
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
            // Copying starts at the index the exam reports as the start of the run.
            taken = exam.RunStart();
            return started;
        },
        [&](const ExamMessage& m) {
            // Prompts are answered first: a resumed prompt continues, an aborted one ends the loop
            // and is recorded.
            switch (responder.answer(exam, m)) {
            case PromptAnswer::Resumed: return Next::Continue;
            case PromptAnswer::Aborted: aborted = true; return Next::Done;
            case PromptAnswer::NotAPrompt: break;
            }
            if (m.id == WM_EXAM_POINT) take(m.index + 1);
            if (m.id == WM_EXAM_FORMULA) {
                // Copies while taken is below m.index plus the wavelength count: with index 6 and
                // two wavelengths, points up to index 7.
                take(m.index + static_cast<int>(waves.size()));
                // The sample's pH pairs with its formula value.
                if (printed < static_cast<int>(o.ph.size())) record.Acidity.push_back(static_cast<float>(o.ph[size_t(printed)]));
                // The row is printed after the pH is pushed, so AcidityCsvRow finds the pH for
                // this sample.
                PrintOut(CsvLine(AcidityCsvRow(record, printed++)));
            }
            return m.id == WM_EXAM_DONE ? Next::Done : Next::Continue;
        });
    if (aborted) exam.Stop();
    // A run that did not end as Handled maps through ExitFor; otherwise an abort gives 130 and a
    // clean run 0.
    int rc = end != RunEnd::Handled ? ExitFor(end) : aborted ? kExitInterrupted : kExitOk;
    if (rc == kExitOk) {
        // A failed fit prints its fault and sets exit code 1, but the page is still saved below.
        const TAcidityCurve curve = FitAcidityCurve(record.Pairs());
        if (curve.ok()) {
            PrintOut(CsvLine(AcidityCurveLine(curve)));
        } else {
            PrintError(AcidityFitFaultText(curve.Fault));
            rc = kExitFailure;
        }
        {
            // EndTime is read under the data lock.
            auto l = exam.Data->lock();
            record.AcquiredAt = exam.Data->EndTime;
        }
        if (!o.out.isEmpty()) {
            // The caption is the file name without its last extension: "run1.adt" gives "run1".
            record.Caption = QFileInfo(o.out).completeBaseName();
            if (!SaveAcidityFile(o.out, record)) rc = kExitFailure;
            else std::fprintf(stderr, "Saved %s\n", o.out.toLocal8Bit().constData());
        }
    }
    // Every path that reaches here releases the exam and sets the instrument ready, whatever the
    // exit code.
    exam.Release();
    inst->setStatus(isReady);
    return rc;
}

// A namespace-scope object, so the command enters the table during static initialisation, before
// main runs.
const CliCommandRegistrar regAcidity{
    {"acidity", "--waves NM[,NM[,NM]] [--method N [--coef K]] --ph P1,P2,... [--cells LIST] [--out FILE.adt] [--yes]",
     "Measure samples of known pH: method 0 reads one wavelength (A), 1 two (A - B), 2 two (A - K * B), 3 three "
     "(A less the straight background through B and C); the default method follows the number of wavelengths. "
     "Prints one row per sample (cell, ph, value), then the curve through the pairs (\"curve\" and the "
     "coefficients from the highest power down), and saves the page as .adt.",
     &RunAcidity}};

}  // namespace
}  // namespace absorbix::cli
