// The dialogs that "absorbix --screenshots DIR" renders. Add one line per
// dialog: a file name stem and how to build the dialog. The widget is shown
// (never exec'ed), grabbed and deleted; ctx.instrument is the first
// instrument of the default program folder (the emulator, not connected).
#include <QTabWidget>

#include "instrument/dialogs/form_cell.h"
#include "instrument/dialogs/form_cell_emendation.h"
#include "instrument/dialogs/form_input_cell_emn_no.h"
#include "modes/acidity/acidity_method.h"
#include "modes/acidity/acidity_record_file.h"
#include "modes/acidity/window/form_acidity_param.h"
#include "modes/acidity/window/form_acidity_scan.h"
#include "modes/dnaprot/dnaprot_method.h"
#include "modes/dnaprot/dnaprot_record_file.h"
#include "modes/dnaprot/window/form_dnaprot.h"
#include "modes/dnaprot/window/form_dnaprot_param.h"
#include "modes/kinetics/window/form_activity.h"
#include "modes/kinetics/window/form_kinetics_param.h"
#include "modes/kinetics/window/form_kinetics_scan.h"
#include "modes/pesticide/pesticide_record_file.h"
#include "modes/pesticide/window/form_pesticide.h"
#include "modes/pesticide/window/form_pesticide_param.h"
#include "modes/photometric/window/form_photometric_param.h"
#include "modes/photometric/window/form_photometric_scan.h"
#include "modes/quant/window/form_quant_exam_param.h"
#include "modes/quant/window/form_quantitative_analysis.h"
#include "modes/spectrum/window/form_channel_color.h"
#include "modes/spectrum/window/form_overlay.h"
#include "modes/spectrum/window/form_peak_picking.h"
#include "modes/spectrum/window/form_spectrum_arithmetic.h"
#include "modes/spectrum/window/form_spectrum_conversion.h"
#include "modes/spectrum/window/form_spectrum_param.h"
#include "modes/spectrum/window/form_spectrum_scan.h"
#include "kit/dialogs/form_auto_zero.h"
#include "kit/dialogs/form_custom_plot_axis.h"
#include "shell/dialogs/form_darkcurrent.h"
#include "shell/dialogs/form_dlamp_on_off.h"
#include "shell/dialogs/form_goto_lambda.h"
#include "shell/dialogs/form_instrument_register.h"
#include "shell/dialogs/form_lamp_changover_wl.h"
#include "kit/dialogs/form_put_refer.h"
#include "kit/dialogs/form_put_sample.h"
#include "shell/dialogs/form_self_testing.h"
#include "kit/dialogs/form_set_black_back.h"
#include "kit/dialogs/form_set_refer_pos.h"
#include "kit/dialogs/form_set_sample_pos.h"
#include "kit/dialogs/form_set_wave_length.h"
#include "shell/dialogs/form_settings.h"
#include "shell/dialogs/form_show_self_test.h"
#include "kit/dialogs/form_wait.h"
#include "kit/language_file.h"
#include "shell/report/form_report_edit.h"
#include "shell/screenshots.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <cmath>

namespace absorbix {
namespace {

// A kinetics page of NADH consumed at 340 nm: `seconds` readings every
// second of an absorbance falling from 1.2 by 0.004 per second.
TKineticsRecord NadhRecord(int typeId, int cellCount, int seconds, int timeCount) {
    // Readings run from t = 0 to t = seconds inclusive, so 180 gives 181 points; timeCount sets
    // the run's measuring time on its own, so a page can hold fewer readings than the run would.
    TKineticsRecord r;
    r.Param = TKineticsExamParam::Defaults(typeId, cellCount, {});
    // Wavelengths are kept in tenths of a nanometre: 3400 is the 340 nm named above.
    r.Param.WaveLength = 3400;
    r.Param.TimeInternal = 1;
    r.Param.TimeCount = timeCount;
    r.Param.ResultMin = 0;
    r.Param.ResultMax = 1.5;
    for (int t = 0; t <= seconds; ++t) {
        TExamPoint pt;
        pt.Time = t;
        // Ratio is 10^-A with A = 1.2 - 0.004 t: at t = 0 it is about 0.0631, at t = 180 (A =
        // 0.48) about 0.331.
        pt.Ratio = static_cast<float>(std::pow(10.0, -(1.2 - 0.004 * t)));
        r.Points.push_back(pt);
    }
    r.AcquiredAt = QDateTime::currentDateTime();
    return r;
}

// The kinetics window with a finished run on its page, or with a run
// halfway through its measuring time (readings arriving, axis growing).
QWidget* KineticsWindowShot(const ScreenshotContext& c, bool running) {
    // Without an instrument or its profile this returns null and the runner skips the entry; the
    // profile's cell count feeds NadhRecord.
    if (!c.instrument || !c.instrument->Profile) return nullptr;
    ModeWindowContext ctx;
    ctx.workstation = c.workstation;
    ctx.settings = c.settings;
    ctx.instrument = c.instrument;
    auto* w = new TFormKineticsScan(ctx);
    // With delete-on-close off, the runner's close() only hides the window and its own delete
    // removes it.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    // 180 readings a second apart and a 180 s measuring time, so the page covers the whole run.
    const TKineticsRecord r = NadhRecord(c.instrument->typeId(), c.instrument->Profile->CellCount, 180, 180);
    w->ApplyParam(r.Param);
    TKineticsPage* page = w->Current();
    if (running) {
        // Indices 0 to 90 give 91 readings, up to t = 90, half of the 180 s run; FlushRows is
        // called once after the loop, not per point.
        for (int i = 0; i <= 90; ++i) page->AppendPoint(r.Points[static_cast<size_t>(i)]);
        page->FlushRows();
    } else {
        // The finished shot takes all 181 readings at once and then has its axes reset.
        page->SetRecord(r);
        page->ResetAxes();
    }
    return w;
}

}  // namespace

// Entries are kept and grabbed in the order they are added here; each name becomes the PNG file
// stem.
void RegisterScreenshots(ScreenshotRegistry& r) {
    using Ctx = const ScreenshotContext&;
    // Prompts and wait dialogs.
    r.add("set_refer_pos", [](Ctx c) -> QWidget* { return new TFormSetReferPos(c.mainWindow); });
    r.add("set_sample_pos", [](Ctx c) -> QWidget* { return new TFormSetSamplePos(3, 3, false, c.mainWindow); });
    r.add("put_refer", [](Ctx c) -> QWidget* { return new TFormPutRefer(c.mainWindow); });
    r.add("put_sample", [](Ctx c) -> QWidget* { return new TFormPutSample(c.mainWindow); });
    r.add("set_wave_length", [](Ctx c) -> QWidget* { return new TFormSetWaveLength(5460, c.mainWindow); });
    r.add("set_black_back", [](Ctx c) -> QWidget* { return new TFormSetBlackBack(c.mainWindow); });
    r.add("auto_zero", [](Ctx c) -> QWidget* { return new TFormAutoZero(c.mainWindow); });
    r.add("wait", [](Ctx c) -> QWidget* { return new TFormWait(c.mainWindow); });
    r.add("self_testing", [](Ctx c) -> QWidget* { return new TFormSelfTesting(c.mainWindow); });
    r.add("show_self_test", [](Ctx c) -> QWidget* {
        auto* d = new TFormShowSelfTest(c.mainWindow);
        // Model 40's six items, named as the main window names them.
        const auto labels = SelfTestItemLabels(40);
        for (size_t i = 0; i < labels.size(); ++i) {
            // Text keys count up from Ms18, one per label, and labels[i] is passed with each key.
            d->setItem(static_cast<int>(i), UiText(QStringLiteral("Ms%1").arg(18 + i), labels[i]));
            // Only the item at index 2 gets true; every other item gets false.
            d->setResult(static_cast<int>(i), i == 2);
        }
        return d;
    });
    // Instrument operations.
    r.add("goto_lambda", [](Ctx c) -> QWidget* {
        // Dialogs that work on the instrument return null, which skips the picture, when the pass
        // has no current instrument.
        return c.instrument ? new TFormGotoLambda(c.workstation, c.instrument, c.mainWindow) : nullptr;
    });
    r.add("lamp_changeover", [](Ctx c) -> QWidget* {
        return c.instrument ? new TFormLampChangoverWL(c.workstation, c.instrument, c.mainWindow) : nullptr;
    });
    r.add("dlamp_on_off", [](Ctx c) -> QWidget* {
        return c.instrument ? new TFormDLampOnOff(c.workstation, c.instrument, c.mainWindow) : nullptr;
    });
    r.add("darkcurrent", [](Ctx c) -> QWidget* {
        return c.instrument ? new TFormDarkcurrent(c.workstation, c.instrument, c.mainWindow) : nullptr;
    });
    r.add("settings", [](Ctx c) -> QWidget* { return new TFormSettings(c.workstation, c.mainWindow); });
    r.add("instrument_register",
          [](Ctx c) -> QWidget* { return new TFormInstrumentRegister(c.workstation, c.mainWindow); });
    r.add("custom_plot_axis", [](Ctx c) -> QWidget* { return new TFormCustomPlotAxis(false, 190, 1100, c.mainWindow); });
    // The dialog is built from the main window's current print parameters, so mainWindow must be
    // set in the context.
    r.add("report_edit", [](Ctx c) -> QWidget* { return new TFormReportEdit(c.mainWindow->printParam(), c.mainWindow); });
    // Cells.
    r.add("cell_8", [](Ctx c) -> QWidget* { return new TFormCell(40, 8, {1, 3}, c.mainWindow); });
    r.add("cell_4", [](Ctx c) -> QWidget* { return new TFormCell(11, 4, {2}, c.mainWindow); });
    r.add("cell_2", [](Ctx c) -> QWidget* { return new TFormCell(70, 2, {1}, c.mainWindow); });
    r.add("input_cell_emn_no", [](Ctx c) -> QWidget* { return new TFormInputCellEmnNo(1, 8, c.mainWindow); });
    r.add("cell_emendation", [](Ctx c) -> QWidget* {
        // Needs the settings as well as the instrument, both taken from the main window of the
        // pass.
        return c.instrument ? new TFormCellEmendation(c.workstation, c.settings, c.instrument, c.mainWindow) : nullptr;
    });
    // Photometric window (empty) and its parameter dialog.
    r.add("photometric_scan", [](Ctx c) -> QWidget* {
        if (!c.instrument) return nullptr;
        // Mode windows take a ModeWindowContext filled from the screenshot context's workstation,
        // settings and instrument.
        ModeWindowContext ctx;
        ctx.workstation = c.workstation;
        ctx.settings = c.settings;
        ctx.instrument = c.instrument;
        auto* w = new TFormPhotometricScan(ctx);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        return w;
    });
    r.add("photometric_param", [](Ctx c) -> QWidget* {
        if (!c.instrument || !c.instrument->Profile) return nullptr;
        // Starts from the defaults for this instrument type and cell count, then sets a single
        // named formula.
        TPhotometricParam p = TPhotometricParam::Defaults(c.instrument->typeId(), c.instrument->Profile->CellCount, {});
        p.Formulas = {{QStringLiteral("Ratio"), QStringLiteral("A/B")}};
        return new TFormPhotometricParam(*c.instrument->Profile, p, c.mainWindow);
    });
    // Pesticide window with one cycle of a blank and six samples read back
    // from a page file, and its parameter dialog.
    r.add("pesticide", [](Ctx c) -> QWidget* {
        if (!c.instrument) return nullptr;
        ModeWindowContext ctx;
        ctx.workstation = c.workstation;
        ctx.settings = c.settings;
        ctx.instrument = c.instrument;
        auto* w = new TFormPesticide(ctx);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        TPesticideRecord page;
        // The page starts from the window's own exam parameters, with seven sample cells set on
        // it.
        page.Param = w->Exam().GetParam();
        page.Param.SampleCells = {1, 2, 3, 4, 5, 6, 7};
        page.AcquiredAt = QDateTime::currentDateTime();
        const double start[] = {0.212, 0.208, 0.215, 0.210, 0.206, 0.211, 0.209};
        const double inhibition[] = {0, 0.08, 0.22, 0.47, 0.63, 0.81, 0.95};
        // Phase 0 writes the seven cells and phase 1 writes them again, 14 points in that order;
        // Time holds the cell number 1 to 7.
        for (int phase = 0; phase < 2; ++phase)
            for (int i = 0; i < 7; ++i) {
                TExamPoint p;
                p.X = 4100;
                p.Time = i + 1;
                p.Reference = 1000.0f;
                // Phase 1 adds 0.36 scaled by what inhibition leaves: for the fourth cell 0.210 +
                // 0.36 × 0.53 = 0.4008.
                const double a = start[i] + (phase == 1 ? 0.36 * (1 - inhibition[i]) : 0.0);
                p.Ratio = static_cast<float>(std::pow(10.0, -a));
                // Sample is Reference × Ratio, so Sample / Reference gives back the Ratio.
                p.Sample = 1000.0f * p.Ratio;
                page.Points.push_back(p);
            }
        // The temporary directory and the page file are removed when the lambda returns, so
        // LoadFile must have read the page by then.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Pesticide.ptd"));
        SavePesticideRecord(file, page);
        w->LoadFile(file);
        return w;
    });
    r.add("pesticide_param", [](Ctx c) -> QWidget* {
        if (!c.instrument || !c.instrument->Profile) return nullptr;
        TPesticideParam p = TPesticideParam::Defaults(c.instrument->typeId(), c.instrument->Profile->CellCount, {});
        return new TFormPesticideParam(*c.instrument->Profile, p, c.mainWindow);
    });
    // DNA/protein window with three samples measured by A280/A260 with the
    // 320 nm correction (loaded from a page written for the picture), and
    // its parameter dialog.
    r.add("dnaprot", [](Ctx c) -> QWidget* {
        if (!c.instrument || !c.instrument->Profile) return nullptr;
        ModeWindowContext ctx;
        ctx.workstation = c.workstation;
        ctx.settings = c.settings;
        ctx.instrument = c.instrument;
        auto* w = new TFormDNAProt(ctx);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        TDNAProtRecord page;
        // The page parameters come from the defaults rather than from the window; the values set
        // here mirror dnaprot_param below.
        page.Param = TDNAProtParam::Defaults(c.instrument->typeId(), c.instrument->Profile->CellCount, {});
        page.Param.ExamMethod = 1;
        page.Param.WlRevise = true;
        page.Param.ConcUnit = 3;
        page.Param.Waves = DNAProtWaves(2600, 2800, true);
        page.Param.Formulas = DNAProtFormulas(1, DNAProtPresetCoefficients(1), true, QStringLiteral("1"));
        // Rising DNA with some protein and a little haze: A260, A280, A320.
        const double readings[][3] = {{0.437, 0.262, 0.03}, {0.861, 0.486, 0.04}, {1.262, 0.706, 0.02}};
        int cell = 1;
        for (const auto& s : readings) {
            for (int i = 0; i < 3; ++i) {
                TExamPoint pt;
                // The three readings of a sample follow page.Param.Waves by index, so the column
                // order of the table must match the order of the waves DNAProtWaves returns.
                pt.X = static_cast<int16_t>(page.Param.Waves[static_cast<size_t>(i)]);
                pt.Time = cell;
                pt.Reference = 30000.0f;
                // For the first sample at A = 0.437, Ratio ≈ 0.3656 and Sample ≈ 30000 × 0.3656 ≈
                // 10968.
                pt.Ratio = static_cast<float>(std::pow(10.0, -s[i]));
                pt.Sample = pt.Reference * pt.Ratio;
                page.Points.push_back(pt);
            }
            ++cell;
        }
        page.AcquiredAt = QDateTime::currentDateTime();
        // The same rule as for the pesticide page: the file lives only until the lambda returns.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("DNA sample.dpt"));
        SaveDNAProtRecord(file, page);
        w->LoadFile(file);
        return w;
    });
    r.add("dnaprot_param", [](Ctx c) -> QWidget* {
        if (!c.instrument || !c.instrument->Profile) return nullptr;
        TDNAProtParam p = TDNAProtParam::Defaults(c.instrument->typeId(), c.instrument->Profile->CellCount, {});
        p.ExamMethod = 1;
        p.WlRevise = true;
        p.Waves = DNAProtWaves(2600, 2800, true);
        p.Formulas = DNAProtFormulas(1, DNAProtPresetCoefficients(1), true, QStringLiteral("1"));
        return new TFormDNAProtParam(*c.instrument->Profile, p, c.mainWindow);
    });
    // Acidity window: an indicator (pKa 7) read at its base band in seven
    // buffers from pH 4 to 10, the pH values typed, the curve drawn; and its
    // parameter dialog with the three-wavelength method.
    r.add("acidity", [](Ctx c) -> QWidget* {
        if (!c.instrument || !c.instrument->Profile) return nullptr;
        ModeWindowContext ctx;
        ctx.workstation = c.workstation;
        ctx.settings = c.settings;
        ctx.instrument = c.instrument;
        auto* w = new TFormAcidityScan(ctx);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        TAcidityRecord page;
        page.Param = TAcidityParam::Defaults(c.instrument->typeId(), c.instrument->Profile->CellCount, {});
        // One wave, 6000, matching the X of every point below.
        SetAcidityMethod(page.Param, 0, {6000});
        int cell = 1;
        for (int ph = 4; ph <= 10; ++ph) {
            const double base = std::pow(10.0, ph - 7.0);
            // With base = 10^(pH - 7), A moves between 0.04 and 0.92: pH 4 gives about 0.0409, pH
            // 7 exactly 0.48, pH 10 about 0.9191.
            const double a = (0.04 + 0.92 * base) / (1.0 + base);
            TExamPoint pt;
            pt.X = 6000;
            pt.Time = cell++;
            pt.Reference = 30000.0f;
            pt.Ratio = static_cast<float>(std::pow(10.0, -a));
            pt.Sample = pt.Reference * pt.Ratio;
            page.Points.push_back(pt);
            // Acidity gets one pH value per point, in step with Points, for cells 1 to 7.
            page.Acidity.push_back(static_cast<float>(ph));
        }
        page.AcquiredAt = QDateTime::currentDateTime();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Titration.adt"));
        SaveAcidityRecord(file, page);
        w->LoadFile(file);
        return w;
    });
    r.add("acidity_param", [](Ctx c) -> QWidget* {
        if (!c.instrument || !c.instrument->Profile) return nullptr;
        TAcidityParam p = TAcidityParam::Defaults(c.instrument->typeId(), c.instrument->Profile->CellCount, {});
        // The parameter dialog is shown with method 3 and three waves, unlike the single-wave page
        // above.
        SetAcidityMethod(p, 3, {5000, 4500, 5500});
        return new TFormAcidityParam(*c.instrument->Profile, p, c.mainWindow);
    });
    // Quantitative window with a curve fitted through five standards typed
    // in, and its parameter dialog.
    r.add("quant_analysis", [](Ctx c) -> QWidget* {
        if (!c.instrument) return nullptr;
        ModeWindowContext ctx;
        ctx.workstation = c.workstation;
        ctx.settings = c.settings;
        ctx.instrument = c.instrument;
        auto* w = new TFormQuantitativeAnalysis(ctx);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // Concentration and absorbance are kept as strings, as the user would type them.
        const char* standards[][2] = {{"1", "0.112"}, {"2", "0.209"}, {"4", "0.405"}, {"6", "0.611"}, {"8", "0.798"}};
        for (int i = 0; i < 5; ++i) {
            // The row must be added before its concentration and absorbance are entered at index
            // i.
            w->AddRowCommand();
            w->EnterConc(i, QString::fromLatin1(standards[i][0]));
            w->EnterAbs(i, QString::fromLatin1(standards[i][1]));
        }
        return w;
    });
    r.add("quant_param", [](Ctx c) -> QWidget* {
        if (!c.instrument || !c.instrument->Profile) return nullptr;
        TQuantParam p = TQuantParam::Defaults(c.instrument->typeId(), c.instrument->Profile->CellCount, {});
        p.ExamMethod = 3;
        p.Waves = {5500, 5000, 6000};
        return new TFormQuantExamParam(*c.instrument->Profile, p, c.mainWindow);
    });
    r.add("quant_param_calculate", [](Ctx c) -> QWidget* {
        if (!c.instrument || !c.instrument->Profile) return nullptr;
        TQuantParam p = TQuantParam::Defaults(c.instrument->typeId(), c.instrument->Profile->CellCount, {});
        p.PowerCount = 2;
        // Three coefficients, kept as typed strings, with PowerCount 2.
        p.KList = {QStringLiteral("0.01"), QStringLiteral("0.8"), QStringLiteral("-0.02")};
        auto* dlg = new TFormQuantExamParam(*c.instrument->Profile, p, c.mainWindow);
        // The same coefficients are handed to the dialog again through setTypedCurve.
        dlg->setTypedCurve(true, p.KList);
        // If no tab widget named pcParam exists, the dialog keeps its default tab.
        if (auto* tabs = dlg->findChild<QTabWidget*>(QStringLiteral("pcParam"))) tabs->setCurrentIndex(1);
        return dlg;
    });
    // Spectrum window (empty) and its parameter dialog.
    r.add("spectrum_scan", [](Ctx c) -> QWidget* {
        if (!c.instrument) return nullptr;
        ModeWindowContext ctx;
        ctx.workstation = c.workstation;
        ctx.settings = c.settings;
        ctx.instrument = c.instrument;
        auto* w = new TFormSpectrumScan(ctx);
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        // Opens an empty page so the window is grabbed with one page.
        w->OpenPage();
        return w;
    });
    r.add("spectrum_param", [](Ctx c) -> QWidget* {
        if (!c.instrument || !c.instrument->Profile) return nullptr;
        TSpectrumExamParam p = TSpectrumExamParam::Defaults(c.instrument->typeId(), c.instrument->Profile->CellCount, {});
        // Passed a default-built TPrintParam, not the main window's.
        return new TFormSpectrumParam(*c.instrument->Profile, p, TPrintParam(), c.mainWindow);
    });
    // Its processing dialogs, for two pages of 200 ... 1100 nm at 1 nm.
    const auto spectrumParam = [](Ctx c) {
        // Does no null checks of its own: each caller checks the instrument and profile before
        // calling. In tenths of a nanometre, (11000 - 2000) / 10 + 1 gives 901 wavelengths per
        // page.
        TSpectrumExamParam p = TSpectrumExamParam::Defaults(c.instrument->typeId(), c.instrument->Profile->CellCount, {});
        p.WaveMin = 2000;
        p.WaveMax = 11000;
        p.Stepping = 10;
        return p;
    };
    r.add("spectrum_peak_picking",
          [](Ctx c) -> QWidget* { return new TFormPeakPicking(TPeakPickingSettings{}, c.mainWindow); });
    r.add("spectrum_conversion", [spectrumParam](Ctx c) -> QWidget* {
        if (!c.instrument || !c.instrument->Profile) return nullptr;
        return new TFormSpectrumConversion(spectrumParam(c), c.mainWindow);
    });
    r.add("spectrum_arithmetic", [spectrumParam](Ctx c) -> QWidget* {
        if (!c.instrument || !c.instrument->Profile) return nullptr;
        const TSpectrumExamParam p = spectrumParam(c);
        // Both named pages share the same parameters.
        return new TFormSpectrumArithmetic({QStringLiteral("Data1"), QStringLiteral("Data2")}, {p, p}, c.mainWindow);
    });
    r.add("spectrum_overlay", [spectrumParam](Ctx c) -> QWidget* {
        if (!c.instrument || !c.instrument->Profile) return nullptr;
        const TSpectrumExamParam p = spectrumParam(c);
        auto* d = new TFormOverlay({QStringLiteral("Data1"), QStringLiteral("holmium")}, {p, p}, c.mainWindow);
        // Only the first page is ticked.
        d->setTicked(0, true);
        return d;
    });
    // Kinetics window, running and finished, and its dialogs.
    r.add("kinetics_scan_running", [](Ctx c) { return KineticsWindowShot(c, true); });
    r.add("kinetics_scan", [](Ctx c) { return KineticsWindowShot(c, false); });
    r.add("kinetics_param", [](Ctx c) -> QWidget* {
        if (!c.instrument || !c.instrument->Profile) return nullptr;
        TKineticsExamParam p = TKineticsExamParam::Defaults(c.instrument->typeId(), c.instrument->Profile->CellCount, {});
        return new TFormKineticsParam(*c.instrument->Profile, p, c.mainWindow);
    });
    r.add("kinetics_activity", [](Ctx c) -> QWidget* {
        if (!c.instrument || !c.instrument->Profile) return nullptr;
        // The record is static so it stays alive after the lambda returns, as long as the dialog
        // it was handed to; each call overwrites it.
        static TKineticsRecord record;
        record = NadhRecord(c.instrument->typeId(), c.instrument->Profile->CellCount, 180, 180);
        auto* d = new TFormActivity(record, std::nullopt, c.mainWindow);
        d->original()->setChecked(true);
        d->epsilonField()->setText(QStringLiteral("6220"));
        // The end time of 120 s lies inside the 180 s of the record.
        d->endTime()->setValue(120);
        // Runs the calculation once the choice, epsilon and end time are set, so the picture shows
        // a result.
        d->calculateClicked();
        return d;
    });
    r.add("spectrum_channel_color", [](Ctx c) -> QWidget* {
        return new TFormChannelColor({QStringLiteral("16711680"), QStringLiteral("255"), QStringLiteral("32768")},
                                     c.mainWindow);
    });
}

}  // namespace absorbix
