// quant: standard curves and unknowns, run the way the quantitative window
// runs them.
//   quant fit        the curve through "conc,abs" rows (no instrument)
//   quant standards  measures standards, fits their curve, saves the method
//   quant measure    measures unknowns against a method
#include <QDir>
#include <QFileInfo>
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/cli_numbers.h"
#include "cli/instrument_steps.h"
#include "cli/prompts.h"
#include "cli/spectrum_files.h"
#include "cli/quant_files.h"
#include "cli/run_session.h"
#include "instrument/auto_zero_exam.h"
#include "instrument/instrument_tables.h"
#include "modes/mode_settings.h"
#include "modes/quant/quant_exam.h"
#include "modes/quant/quant_exam_method.h"
#include "modes/quant/quant_methods.h"
#include "modes/quant/quant_settings.h"
#include "records/result_format.h"
#include "records/sys_settings.h"

namespace absorbix::cli {
namespace {

// The most wavelengths standards accepts: one gives the single-wave method, two a double-wave
// method, and three the three-wave method.
constexpr int kMaxWaves = 3;

// Options shared by the subcommands; each takes what it needs.
struct QuantOptions {
    // Each field is read only by the subcommands that need it. standardsCsv is read by fit, method
    // by measure, and out by standards and measure.
    QString standardsCsv, method, out;
    std::vector<int> waves;  // tenths of nm
    // These are the standard concentrations, in order. The announcement for standard i and
    // PutResultValue(i, ...) both index this list by the standard's position.
    std::vector<float> conc;
    // When this is unset, the defaults apply. When it is set, it is never empty, because
    // ParseOptions rejects an empty list.
    std::optional<std::vector<int>> cells;
    // Its presence alone turns a two-wavelength method into the coefficient form
    // (qmDoubleWaveCoef). Its value goes to SetQuantMethod.
    std::optional<double> coefficient;
    // This is 1 for a straight line and 2 for a quadratic fit. ParseOptions lets no other value
    // through.
    uint16_t power = 1;
    bool zeroInsert = false;
    // This is an index into UnitTexts(). When it is unset, the concentration unit already in the
    // parameters stays.
    std::optional<uint8_t> unit;
    bool yes = false;
};

// The text is split on commas, and every part must parse, or the whole list is rejected. For
// example, "0.5,1,2" gives {0.5, 1, 2}, while "0.5,x" gives nothing.
std::optional<std::vector<float>> ParseConcList(const QString& text) {
    std::vector<float> out;
    for (const QString& part : text.split(',')) {
        const std::optional<double> v = ParseNumber(part);
        // Finiteness is checked after narrowing to float. A value such as 1e39 is finite as a
        // double but becomes infinity as a float, so it fails here.
        if (!v || !std::isfinite(static_cast<float>(*v))) return std::nullopt;
        out.push_back(static_cast<float>(*v));
    }
    return out;
}

// A name is tried first, ignoring case. Only after that is the text read as a zero-based index. A
// name therefore wins over an index with the same text.
std::optional<uint8_t> ParseUnit(const QString& text) {
    const QStringList units = UnitTexts();
    for (qsizetype i = 0; i < units.size(); ++i)
        if (units[i].compare(text, Qt::CaseInsensitive) == 0) return static_cast<uint8_t>(i);
    bool ok = false;
    const int index = text.toInt(&ok);
    // The index must lie from 0 to one less than the number of unit texts.
    if (ok && index >= 0 && index < units.size()) return static_cast<uint8_t>(index);
    return std::nullopt;
}

// args is taken by value, so consuming option/value pairs leaves the caller's list alone. A
// repeated option overrides its earlier value. The first problem prints one error and returns
// false.
bool ParseOptions(QStringList args, QuantOptions& o) {
    o.yes = TakeYesOption(args);
    while (!args.isEmpty()) {
        const QString opt = args.takeFirst();
        if (opt == "--zero-insert") {
            o.zeroInsert = true;
            continue;
        }
        // Every option except --zero-insert consumes the next argument as its value. A name left
        // last with no value fails here before its name is checked, so a lone unknown option is
        // reported as needing a value.
        if (args.isEmpty()) {
            PrintError(QStringLiteral("%1 needs a value").arg(opt));
            return false;
        }
        const QString v = args.takeFirst();
        bool ok = true;
        if (opt == "--standards") {
            o.standardsCsv = v;
        } else if (opt == "--method") {
            o.method = v;
        } else if (opt == "--out") {
            o.out = v;
        } else if (opt == "--waves") {
            const auto waves = ParseTenthsList(v);
            ok = waves.has_value();
            if (ok) o.waves = *waves;
        } else if (opt == "--conc") {
            const auto conc = ParseConcList(v);
            ok = conc.has_value();
            if (ok) o.conc = *conc;
        } else if (opt == "--cells") {
            // The parsed list is stored before the emptiness test. An empty list still sets ok to
            // false, and the function then returns.
            ok = (o.cells = ParseIntList(v)).has_value() && !o.cells->empty();
        } else if (opt == "--coef") {
            o.coefficient = ParseNumber(v);
            ok = o.coefficient.has_value();
        } else if (opt == "--power") {
            // Only the exact texts "1" and "2" pass, so "2.0" is rejected. The power is stored
            // before the check, but a bad value returns at once.
            ok = v == "1" || v == "2";
            o.power = static_cast<uint16_t>(v.toInt());
        } else if (opt == "--unit") {
            o.unit = ParseUnit(v);
            ok = o.unit.has_value();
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

// ------------------------------------------------------------------- fit

int RunFit(const QStringList& args) {
    // No instrument is used: the curve comes straight from the CSV rows. Power 1 fits a line and
    // power 2 a quadratic, both with the optional zero point.
    QuantOptions o;
    if (!ParseOptions(args, o)) return kExitUsage;
    if (o.standardsCsv.isEmpty()) {
        PrintError(QStringLiteral("--standards FILE.csv is required"));
        return kExitUsage;
    }
    const auto points = ReadStandardsCsv(o.standardsCsv);
    if (!points) return kExitCannotRun;
    // The fit of "Curve": the standards as table points.
    const TCurveFit fit = o.power == 1 ? FitPointsLine(o.zeroInsert, *points, points->size())
                                       : FitPointsQuadratic(o.zeroInsert, *points, points->size());
    // A fit fault is a failure of the data, not of usage, so it gets kExitFailure after the
    // fault's text.
    if (!fit.ok()) {
        PrintError(CurveFaultText(fit.Fault));
        return kExitFailure;
    }
    // Each value as the shortest text that gives the stored single back.
    for (size_t i = 0; i < fit.K.size(); ++i) PrintOut(QStringLiteral("K%1 %2").arg(i).arg(SingleText(fit.K[i])));
    // r is printed only when the fit provides one. The coefficients are printed as K0, K1 and so
    // on, one per line, on stdout.
    if (fit.R) PrintOut(QStringLiteral("r %1").arg(SingleText(*fit.R)));
    return kExitOk;
}

// ------------------------------------------------------------- measuring

// The zero set of a model whose cells each keep their own zero, measured
// here at the run's wavelengths and cells (no zero set outlives a program).
int RunZero(CliContext& ctx, const std::shared_ptr<TInstrumentRec>& inst, const std::vector<int32_t>& cells,
            const std::vector<int32_t>& waves, PromptResponder& responder) {
    {
        // The zero cells and wavelengths are written into the shared tables under their lock. The
        // scope ends the lock before the port and exam are made.
        auto l = Tables().lock();
        Tables().QuantZeroCells.assign(cells.begin(), cells.end());
        Tables().QuantZeroWaves.assign(waves.begin(), waves.end());
    }
    auto port = CreatePortOrReport(ctx);
    if (!port) return kExitCannotRun;
    RecordingOwner owner;
    TAutoZeroExam exam(port, inst, &owner);
    // On models with this capability, WM_ZEROING_DONE ends the run by stopping the exam. Otherwise
    // the exam is resumed and runs on to WM_EXAM_DONE.
    const bool ownerEnds = inst->Capabilities().ZeroingDoneEndsRun;
    bool aborted = false;
    std::fprintf(stderr, "Zeroing...\n");
    const RunEnd end = RunExam(exam, owner, [&] { return exam.Start2(); }, [&](const ExamMessage& m) {
        // Prompts are answered first. Only messages that are not prompts reach the zeroing checks
        // below.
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
    // An aborted run is stopped before Release. The instrument is marked ready whatever the
    // outcome.
    if (aborted) exam.Stop();
    exam.Release();
    inst->setStatus(isReady);
    // A run end other than Handled is checked before the abort flag, so its exit code takes
    // precedence over kExitInterrupted.
    if (end != RunEnd::Handled) return ExitFor(end);
    if (aborted) return kExitInterrupted;
    std::fprintf(stderr, "Zeroing Complete!\n");
    return kExitOk;
}

// Whether the run's scheme measures a list of cells in one run.
bool CellsInOneRun(TFixedWaveScheme scheme) {
    // Only these three schemes measure a whole cell list in one run. Every other scheme is run
    // once per solution, with the user changing the sample in between.
    return scheme == TFixedWaveScheme::ZeroSet || scheme == TFixedWaveScheme::ReferenceCopies ||
           scheme == TFixedWaveScheme::StoredReference;
}

// A run and its messages; the reasons of missing concentrations go to
// stderr.
int RunOnce(TQuantExam& exam, RecordingOwner& owner, PromptResponder& responder) {
    // The owner is cleared at the start of each run, so a series of runs over one exam starts each
    // from an empty owner.
    owner.clear();
    bool aborted = false;
    const RunEnd end = RunExam(exam, owner, [&] { return exam.Start(); }, [&](const ExamMessage& m) {
        switch (responder.answer(exam, m)) {
        case PromptAnswer::Resumed: return Next::Continue;
        case PromptAnswer::Aborted: aborted = true; return Next::Done;
        case PromptAnswer::NotAPrompt: break;
        }
        // A concentration message with no value but with text carries the reason it has none.
        // wParam is printed as the solution's number.
        if (m.id == WM_QUANT_CONC && !m.hasValue() && !m.text.empty())
            PrintError(QStringLiteral("Unknown %1: %2").arg(m.wParam).arg(QString::fromStdString(m.text)));
        return m.id == WM_EXAM_DONE ? Next::Done : Next::Continue;
    });
    if (aborted) {
        exam.Stop();
        return kExitInterrupted;
    }
    if (end != RunEnd::Handled) return ExitFor(end);
    // After a good run, the forced reference and run option set by MeasureMode are cleared again.
    // A run that ends otherwise returns before this point and leaves them set.
    exam.SetForceReference(false);
    exam.SetRunOption(0);
    return kExitOk;
}

// The places as the parameter dialog sets them for the instrument.
void SetPlaces(TQuantParam& p, const TModelCapabilities& caps, int cellCount) {
    // The reference cell number comes from the model's capabilities for this cell count. Models
    // that are not multi-cell also get FirstCell set to 2.
    p.ReferCellNo = static_cast<uint16_t>(caps.ReferCellNo(cellCount, 1));
    if (!caps.MultiCell()) p.FirstCell = 2;
}

// Positions run from 1 to cellCount. The first position outside that range is reported and stops
// the check. With a cellCount of 0, every cell is rejected.
bool CellsValid(const std::vector<int>& cells, int cellCount) {
    for (int c : cells)
        if (c < 1 || c > cellCount) {
            PrintError(QStringLiteral("Cell %1 is not a position of this instrument (1 to %2).").arg(c).arg(cellCount));
            return false;
        }
    return true;
}

struct Session {
    std::shared_ptr<TInstrumentRec> inst;
    QString home;
    // This stays 0 when the instrument has no profile.
    int cellCount = 0;
};

// Wavelengths are range-checked before EnsureReady, so a bad --waves value fails without readying
// the instrument. home is the workspace folder's absolute path, used for settings and the exam.
int OpenSession(CliContext& ctx, const std::vector<int>& waves, Session& s) {
    s.inst = ctx.requireInstrument();
    if (!s.inst) return kExitCannotRun;
    for (int w : waves)
        if (!InProfileRange(*s.inst, w)) return kExitUsage;
    s.cellCount = s.inst->Profile ? s.inst->Profile->CellCount : 0;
    if (int rc = EnsureReady(ctx, *s.inst); rc != kExitOk) return rc;
    s.home = QDir(ctx.ws.folder().file(QString())).absolutePath();
    return kExitOk;
}

// Measures the cells of the exam's mode: one run over a cell list, or on a
// one-sample instrument one run per solution (`solutions`, each announced by
// `announce`).
int MeasureMode(CliContext& ctx, const Session& s, TQuantExam& exam, RecordingOwner& owner, PromptResponder& responder,
                const std::vector<int32_t>& cells, int solutions, const std::function<QString(int)>& announce) {
    const TFixedWaveScheme scheme = exam.Scheme();
    // The correction cells are set before any run. A zero-set scheme also gets a fresh zeroing at
    // the exam's wavelengths, and must then report that the zero set fits.
    if (scheme == TFixedWaveScheme::StoredReference) exam.SetCorrectionCells(cells);
    if (scheme == TFixedWaveScheme::ZeroSet) {
        if (int rc = RunZero(ctx, s.inst, cells, exam.GetParam().Waves, responder); rc != kExitOk) return rc;
        if (!exam.ZeroSetFits()) {
            PrintError(QStringLiteral("Please Perform Zeroing First!"));
            return kExitFailure;
        }
    }
    exam.SetForceReference(true);
    exam.SetRunOption(1);
    // A cell-list scheme gives one run whatever the number of solutions. Otherwise, four standards
    // give four runs, each after its announcement is confirmed. A declined announcement returns
    // kExitInterrupted.
    const int runs = CellsInOneRun(scheme) ? 1 : solutions;
    for (int i = 0; i < runs; ++i) {
        if (!CellsInOneRun(scheme) && !responder.ask(announce(i))) return kExitInterrupted;
        // RunOnce clears the run option after each good run, so it is set to 1 again before every
        // run of a series. The forced reference is not restored, so only the first run has it on.
        if (!CellsInOneRun(scheme)) exam.SetRunOption(1);
        if (int rc = RunOnce(exam, owner, responder); rc != kExitOk) return rc;
    }
    return kExitOk;
}

// A header line is printed, then one line per solution from `from` up to the kind's solution
// count. Both callers start at 0.
void PrintSolutions(const TQuantRecord& page, TQuantKind kind, int from) {
    PrintOut(QStringLiteral("cell,abs,conc"));
    for (int i = from; i < page.SolutionCount(kind); ++i) PrintOut(QuantSolutionLine(page, kind, i));
}

// The curve goes to stderr, so stdout holds only the cell,abs,conc table. r is printed only for a
// straight-line fit.
void PrintCurve(const TQuantParam& p) {
    for (qsizetype i = 0; i < p.KList.size(); ++i)
        std::fprintf(stderr, "K%d %s\n", int(i), p.KList[i].toUtf8().constData());
    if (p.PowerCount == 1) std::fprintf(stderr, "r %s\n", SingleText(p.R).toUtf8().constData());
}

// ------------------------------------------------------------- standards

int RunStandards(CliContext& ctx, const QStringList& args) {
    QuantOptions o;
    if (!ParseOptions(args, o)) return kExitUsage;
    // One to three wavelengths are accepted. For example, --waves 400,546.1 gives two, which
    // selects qmDoubleWaveEqual, or qmDoubleWaveCoef when --coef is also given.
    if (o.waves.empty() || o.waves.size() > size_t(kMaxWaves)) {
        PrintError(QStringLiteral("--waves takes one to three wavelengths (main, base 1, base 2)."));
        return kExitUsage;
    }
    if (o.conc.empty() || o.out.isEmpty()) {
        PrintError(QStringLiteral("--conc C1,C2,... and --out FILE.qmtd are required."));
        return kExitUsage;
    }
    const int method = o.waves.size() == 1   ? qmSingleWave
                       : o.waves.size() == 3 ? qmThreeWave
                       : o.coefficient       ? qmDoubleWaveCoef
                                             : qmDoubleWaveEqual;
    Session s;
    if (int rc = OpenSession(ctx, o.waves, s); rc != kExitOk) return rc;
    const TModelCapabilities caps = s.inst->Capabilities();
    std::vector<int32_t> cells;
    // Without --cells, standard i goes to cell i + 1. For example, three concentrations give cells
    // 1, 2 and 3.
    if (o.cells) cells.assign(o.cells->begin(), o.cells->end());
    else
        for (size_t i = 0; i < o.conc.size(); ++i) cells.push_back(static_cast<int32_t>(i + 1));

    TSysSettings settings(s.home);
    RegisterModeSettings(settings);
    settings.Load();
    auto port = CreatePortOrReport(ctx);
    if (!port) return kExitCannotRun;
    RecordingOwner owner;
    TQuantExam exam(port, s.inst, &owner, s.home);
    // The last saved quant parameters are the starting point when the settings have them.
    // Otherwise, the exam's own parameters are used.
    TQuantParam p = QuantSettings(settings).Have() ? QuantSettings(settings).Get() : exam.GetParam();
    const TQuantMethodFault fault =
        SetQuantMethod(p, method, std::vector<int32_t>(o.waves.begin(), o.waves.end()), o.coefficient);
    if (fault != TQuantMethodFault::None) {
        PrintError(QuantMethodFaultText(fault));
        return kExitUsage;
    }
    p.MethodName = QuantMethodCaption(method);
    p.PowerCount = o.power;
    p.ZeroInsert = o.zeroInsert;
    if (o.unit) p.ConcUnit = *o.unit;
    p.CalcWay = 0;
    // The old curve is dropped, so the parameters saved with the method hold only the curve fitted
    // from this run's standards.
    p.KList.clear();
    p.R = 0;
    p.ScanMode = 0;
    p.SaveMode = 2;
    SetPlaces(p, caps, s.cellCount);
    // The mode and parameters are set before Scheme() is asked for. The choice between one run and
    // many is taken from that answer.
    exam.SetMode(qkStandard);
    exam.SetParam(p);
    const bool oneRun = CellsInOneRun(exam.Scheme());
    if (oneRun) {
        // Each cell needs its own concentration. For example, --conc 1,2,3 with --cells 1,2
        // reports "3 concentrations for 2 cells".
        if (cells.size() != o.conc.size()) {
            PrintError(QStringLiteral("%1 concentrations for %2 cells: give one concentration per cell.")
                           .arg(o.conc.size())
                           .arg(cells.size()));
            return kExitUsage;
        }
        if (!CellsValid(cells, s.cellCount)) return kExitUsage;
        p.StandardCells = cells;
    } else {
        if (o.cells && o.cells->size() > 1) {
            PrintError(QStringLiteral("This instrument measures one sample cell per run; give one cell."));
            return kExitUsage;
        }
        // With one run per solution, only one cell may be given, and it becomes the first cell.
        if (o.cells) p.FirstCell = static_cast<uint16_t>(o.cells->front());
    }
    // The parameters are set again because p changed after the first SetParam.
    exam.SetParam(p);

    PromptResponder responder(o.yes);
    // Standard i is announced as number i + 1, with its concentration and unit. For example, i = 0
    // with 0.5 gives "Put standard 1 (0.5 ...)".
    const auto announce = [&](int i) {
        return QStringLiteral("Put standard %1 (%2 %3) in the sample cell.")
            .arg(i + 1)
            .arg(SingleText(o.conc[size_t(i)]), UnitText(p.ConcUnit));
    };
    const int rc = MeasureMode(ctx, s, exam, owner, responder, p.StandardCells, int(o.conc.size()), announce);
    // The exam is released and the instrument marked ready before rc is checked, so both happen on
    // a failed measurement too.
    exam.Release();
    s.inst->setStatus(isReady);
    if (rc != kExitOk) return rc;

    // The concentrations are entered by index only after the absorbances are measured.
    // FitTablePoints then fits the curve through those pairs.
    for (size_t i = 0; i < o.conc.size(); ++i) exam.PutResultValue(int(i), o.conc[i]);
    const TCurveFault curve = exam.FitTablePoints();
    const TQuantRecord page = exam.Page();
    // The measured table is printed even when the fit fails, so the absorbances are not lost.
    PrintSolutions(page, qkStandard, 0);
    if (curve != TCurveFault::None) {
        PrintError(CurveFaultText(curve));
        return kExitFailure;
    }
    PrintCurve(page.Param);
    const QString name = TQuantExamMethod::MethodFileName(o.out);
    if (!SaveQuantFile(name, page, true)) return kExitFailure;
    std::fprintf(stderr, "Saved %s\n", name.toLocal8Bit().constData());
    // The new parameters become the starting point for the next standards run. A settings file
    // that cannot be written only warns, and the exit code stays kExitOk.
    QuantSettings(settings).Set(page.Param);
    if (!settings.Save()) PrintError(QStringLiteral("Cannot write the settings file."));
    return kExitOk;
}

// --------------------------------------------------------------- measure

int RunMeasure(CliContext& ctx, const QStringList& args) {
    QuantOptions o;
    if (!ParseOptions(args, o)) return kExitUsage;
    if (o.method.isEmpty()) {
        PrintError(QStringLiteral("--method FILE.qmtd is required."));
        return kExitUsage;
    }
    TQuantRecord method;
    if (!LoadQuantFile(o.method, ProgramFolderOrEmpty(ctx), true, method)) return kExitCannotRun;
    // A method file without a fitted curve cannot give concentrations, so measuring stops before
    // the instrument is opened.
    if (!method.HasCurve()) {
        PrintError(QStringLiteral("NOT curve!"));
        return kExitFailure;
    }
    Session s;
    // The method's own wavelengths must fall within this instrument's range.
    if (int rc = OpenSession(ctx, method.Param.Waves, s); rc != kExitOk) return rc;
    const TModelCapabilities caps = s.inst->Capabilities();
    auto port = CreatePortOrReport(ctx);
    if (!port) return kExitCannotRun;
    RecordingOwner owner;
    TQuantExam exam(port, s.inst, &owner, s.home);
    exam.UsePage(method);
    exam.SetMethodLoaded(true);
    exam.SetMode(qkUnknown);
    TQuantParam p = exam.GetParam();
    // The places are recomputed for this instrument's cell count, replacing those in the loaded
    // method.
    SetPlaces(p, caps, s.cellCount);
    exam.SetParam(p);
    if (CellsInOneRun(exam.Scheme())) {
        // The unknown cells come from --cells or, without it, from the method. Either list is
        // validated, so stored positions beyond this instrument's cells are rejected.
        if (o.cells) p.UnknownCells.assign(o.cells->begin(), o.cells->end());
        if (!CellsValid(std::vector<int>(p.UnknownCells.begin(), p.UnknownCells.end()), s.cellCount)) return kExitUsage;
    } else {
        if (o.cells && o.cells->size() > 1) {
            PrintError(QStringLiteral("This instrument measures one sample cell per run; give one cell."));
            return kExitUsage;
        }
        if (o.cells) p.FirstCell = static_cast<uint16_t>(o.cells->front());
    }
    exam.SetParam(p);
    PromptResponder responder(o.yes);
    // One solution is measured per invocation, so a one-sample instrument measures a single
    // unknown.
    const int rc = MeasureMode(ctx, s, exam, owner, responder, p.UnknownCells, 1,
                               [](int) { return QStringLiteral("Put the unknown in the sample cell."); });
    exam.Release();
    s.inst->setStatus(isReady);
    if (rc != kExitOk) return rc;
    const TQuantRecord page = exam.Page();
    PrintSolutions(page, qkUnknown, 0);
    // Saving is optional. The caption is the file name without its folder and last suffix; for
    // example, "a.b.qtd" gives "a.b".
    if (!o.out.isEmpty()) {
        QString name = o.out;
        ChangeExamFileExt(name, eftQuant);
        TQuantRecord saved = page;
        saved.Caption = QFileInfo(name).completeBaseName();
        if (!SaveQuantFile(name, saved, false)) return kExitFailure;
        std::fprintf(stderr, "Saved %s\n", name.toLocal8Bit().constData());
    }
    return kExitOk;
}

int RunQuant(CliContext& ctx, const QStringList& args) {
    if (args.isEmpty()) {
        PrintError(QStringLiteral("quant needs fit, standards or measure"));
        return kExitUsage;
    }
    // The first argument picks the subcommand, and the rest goes to it. Only fit runs without the
    // context, since it needs no instrument.
    const QString sub = args.first();
    const QStringList rest = args.mid(1);
    if (sub == "fit") return RunFit(rest);
    if (sub == "standards") return RunStandards(ctx, rest);
    if (sub == "measure") return RunMeasure(ctx, rest);
    PrintError(QStringLiteral("unknown quant command %1 (fit, standards, measure)").arg(sub));
    return kExitUsage;
}

// Holds quant's name, usage line, help text and handler.
const CliCommandRegistrar regQuant{
    {"quant",
     "fit --standards FILE.csv [--power 1|2] [--zero-insert] | standards --waves NM[,NM[,NM]] --conc C1,C2,... "
     "--out FILE.qmtd [--cells LIST] [--coef K] [--power 1|2] [--zero-insert] [--unit U] [--yes] | measure "
     "--method FILE.qmtd [--cells LIST] [--out FILE.qtd] [--yes]",
     "Standard curves. fit: the curve through conc,abs rows, printed as K0, K1 (K2) and r, one per line. "
     "standards: measures standards (one per cell; on a one-sample instrument one after the other), fits "
     "their curve and saves it as a method (two wavelengths: A - B, or A - K * B with --coef; three: the "
     "band above the straight line through the base wavelengths). measure: measures unknowns against a "
     "method and prints cell,abs,conc (\"---\" where there is no concentration).",
     &RunQuant}};

}  // namespace
}  // namespace absorbix::cli
