/*
 * Builds and tears down the spectrum-scan window. The constructor creates the window's
 * TSpectrumExam through run_, loads the saved parameters, the shared channel colours and the
 * report's sample texts, builds the tool bar and overlay plot, and only then applies language
 * captions and fills the memo. The other methods are curve-window hooks the kit calls: creating
 * pages with their mark menu, resetting axes, setting plot limits and plot menu state, saving
 * settings, and the close rules. The close rules stop the series timer and the exam before the
 * runs are released.
 */
#include "modes/spectrum/window/form_spectrum_scan.h"

#include <QAction>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "instrument/baseline_exam.h"
#include "instrument/instrument_tables.h"
#include "instrument/workstation.h"
#include "kit/file_chooser.h"
#include "kit/page_set.h"
#include "kit/plot_menu.h"
#include "kit/prompt_handler.h"
#include "kit/series_timer.h"
#include "modes/spectrum/spectrum_settings.h"
#include "modes/spectrum/window/spectrum_param_memo.h"
#include "modes/spectrum/window/spectrum_processing.h"
#include "kit/measurement_plot.h"
#include "modes/spectrum/window/spectrum_shared_state.h"
#include "records/exam_file.h"
#include "records/print_param.h"
#include "records/sys_settings.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "kit/results_grid.h"

namespace absorbix {
TFormSpectrumScan::TFormSpectrumScan(const ModeWindowContext& context, QWidget* parent)
    : TCurveWindowOf(context, QStringLiteral("FormSpectrumScan"), QStringLiteral("Spectrum Scan"), parent) {
    // The exam gets a port only when a workstation exists. It receives the program folder path,
    // and its messages come back to handleMessage on this window.
    run_.create<TSpectrumExam>(this, ctx().workstation ? ctx().workstation->createPort() : nullptr, ctx().instrument,
                               this, &TFormSpectrumScan::handleMessage, ProgramFolderPath());
    // Saved parameters replace the exam's defaults only when the settings hold a spectrum record.
    // With no settings object, nothing is read.
    if (ctx().settings && SpectrumSettings(*ctx().settings).Have()) exam()->SetParam(SpectrumSettings(*ctx().settings).Get());
    if (ctx().settings) SpectrumSharedState().LoadChannelColors(*ctx().settings);
    // The report settings seed the sample name and remarks that each new scan page receives.
    // ParamCommand later replaces them in the window only.
    if (ctx().printParam) {
        sampleName_ = ctx().printParam->Sample;
        remarks_ = ctx().printParam->Remarks;
    }

    // buildUi reads exam()->GetParam() for the value axis title, so it must run after the saved
    // parameters are set above.
    buildUi();
    // On reference-copy models, opening the window empties the shared reference cell list under
    // the tables lock. The first Start then has no remembered cells and forces a new reference.
    if (Capabilities().Cells == TCellScheme::ReferenceCopies) {
        auto l = Tables().lock();
        Tables().SpecBaseCells.clear();
    }
    // Captions and the run-time text table first: the memo reads the table.
    if (UseLanguageFile()) ApplyLanguage(this);
    refillMemo();
    resize(1000, 700);
}

// The repeat timer stops first, so no delayed scan can start while the runs are being released.
TFormSpectrumScan::~TFormSpectrumScan() {
    series_->stop();
    ReleaseRuns();
}

// The baseline run is released unconditionally; the scan run only when one is held.
void TFormSpectrumScan::ReleaseRuns() {
    baseline_.release();
    if (run_) run_->Release();
}

void TFormSpectrumScan::buildUi() {
    buildLayout(buildToolBar());
    // Channel 0 of the overlay plot takes the shared state's colour for index 0.
    overlayPlot_->addChannel(QStringLiteral("Channel0"), SpectrumSharedState().ChannelColor(0));
    // The base channel holds no spectrum: the legend lists only the pages overlaid.
    overlayPlot_->channel(0)->removeFromLegend();
    const auto& prof = *ctx().instrument->Profile;
    // The x axis spans the model's whole wavelength range as start and length. For example,
    // WaveMin 190 and WaveMax 1100 give start 190 and length 910.
    overlayPlot_->setXAxis(prof.WaveMin, prof.WaveMax - prof.WaveMin, WavelengthAxisText());
    // A record carrying only the current parameters lets ValueAxisTitle name the value axis for
    // the current result type.
    TSpectrumRecord modeOnly;
    modeOnly.Param = exam()->GetParam();
    overlayPlot_->setYAxis(0, 4, ValueAxisTitle(modeOnly));
}

QToolBar* TFormSpectrumScan::buildToolBar() {
    QToolBar* bar = newToolBar(QStringLiteral("tbSpectrum"));
    addAction(bar, "actStart", QStringLiteral("Start"), [this] { StartCommand(); });
    addAction(bar, "actStop", QStringLiteral("Stop"), [this] { StopCommand(); });
    addAction(bar, "actArithmetic", QStringLiteral("Arithmetic"), [this] { ArithmeticCommand(); });
    addAction(bar, "actParam", QStringLiteral("Param"), [this] { ParamCommand(); });
    addAction(bar, "actPeakPicking", QStringLiteral("Peak Picking"), [this] { PeakPickingCommand(); });
    addAction(bar, "actConversion", QStringLiteral("Spectrum Conversion"), [this] { ConversionCommand(); });
    addAction(bar, "actCursor", QStringLiteral("Cursor"), [this] { plotMenu_->toggleCursor(); });
    QMenu* data = addDataMenu(bar, true);
    data->addSeparator();
    addMenuItem(data, "actImport", QStringLiteral("Import..."), [this] { ImportCommand(); });
    addReportMenu(bar);
    // The Baseline action is created on every model but shown only on baseline-per-cell models,
    // the same test BaselineCommand makes.
    QAction* base = addAction(bar, "actBaseline", QStringLiteral("Baseline"), [this] { BaselineCommand(); });
    base->setVisible(BaselinePerCell());
    addAction(bar, "actGotoLambda", QStringLiteral("Goto Lambda"), [this] { GotoLambdaCommand(); });
    installShortcuts();
    return bar;
}

// A complete page resets to its own record's axes. A page still being measured takes its axes from
// the exam's current parameters.
void TFormSpectrumScan::resetAxes(TCurvePage& curve) {
    auto& page = static_cast<TSpectrumPage&>(curve);
    if (page.Complete) page.ResetAxes();
    else page.SetAxesFrom(exam()->GetParam());
}

// The limits are always the model's full wavelength range, whatever page is shown.
void TFormSpectrumScan::plotXLimits(double& xMin, double& xMax) const {
    xMin = ctx().instrument->Profile->WaveMin;
    xMax = ctx().instrument->Profile->WaveMax;
}

void TFormSpectrumScan::addPlotMenuItems(QMenu* menu) {
    QAction* colors = menu->addAction(QStringLiteral("Channel Color"));
    colors->setObjectName(QStringLiteral("actChannelColor"));
    connect(colors, &QAction::triggered, this, &TFormSpectrumScan::ChannelColorCommand);
    QAction* overlay = menu->addAction(QStringLiteral("Overlay"));
    overlay->setObjectName(QStringLiteral("actOverlay"));
    overlay->setCheckable(true);
    connect(overlay, &QAction::triggered, this, &TFormSpectrumScan::OverlayCommand);
}

// Overlay toggling needs pages and the overlay plot shown. Channel Color needs no pages or the
// overlay shown. Reset is enabled only away from the overlay.
void TFormSpectrumScan::UpdatePlotMenu() {
    const bool overlayOnly = PageCount() == 0;
    const bool onOverlay = OverlaySelected();
    Action("actOverlay")->setEnabled(!overlayOnly && onOverlay);
    Action("actChannelColor")->setEnabled(overlayOnly || onOverlay);
    Action("actReset")->setEnabled(!onOverlay);
}

// ------------------------------------------------------------------- pages

TCurvePage* TFormSpectrumScan::createPage(TMeasurementPlot* plot, ResultsGrid* table, const QString& caption) {
    // Each new page takes its axes from the current parameters. Its table's context menu gains
    // Mark, Unmark and All Mark after a separator.
    auto* page = new TSpectrumPage(plot, table, caption, this);
    page->SetAxesFrom(exam()->GetParam());
    QMenu* menu = table->contextMenu();
    menu->addSeparator();
    // fn is a member function pointer; connect binds it to this window, so each command acts on
    // whatever page is current when it fires.
    auto add = [&](const QString& text, auto fn) {
        QAction* a = menu->addAction(text);
        connect(a, &QAction::triggered, this, fn);
    };
    add(UiText2(QStringLiteral("&Mark"), QStringLiteral("标记(&M)")), &TFormSpectrumScan::MarkCommand);
    add(UiText2(QStringLiteral("&Unmark"), QStringLiteral("取消标记(&U)")), &TFormSpectrumScan::UnmarkCommand);
    add(UiText2(QStringLiteral("All Mark"), QStringLiteral("全部标记")), &TFormSpectrumScan::AllMarkCommand);
    return page;
}

// Passes the removed index to the processing helper so it can react to the page's removal.
void TFormSpectrumScan::pageRemoved(int index) { TSpectrumProcessing::Of(this)->PageRemoved(index); }

QColor TFormSpectrumScan::channelColor(int index) const { return SpectrumSharedState().ChannelColor(index); }

// ------------------------------------------------------------------ status

void TFormSpectrumScan::refillMemo() { memo_->setPlainText(SpectrumParamMemo(exam()->GetParam())); }

// Without a settings object nothing is stored. Otherwise the exam's current parameters are written
// and the settings saved at once.
void TFormSpectrumScan::saveSettings() {
    if (!ctx().settings) return;
    SpectrumSettings(*ctx().settings).Set(exam()->GetParam());
    ctx().settings->Save();
}

// ------------------------------------------------------------------- close

bool TFormSpectrumScan::RunActive() const { return exam()->ExamState == esRunning || RepeatWaiting(); }

// This ends a series that is waiting between scans as well as a running scan.
void TFormSpectrumScan::StopForClose() {
    series_->stop();
    exam()->Stop();
    // A scan broken off by the close keeps what it measured, to be saved.
    if (TSpectrumPage* page = Current(); page && page->HoldsData()) page->Unsaved = true;
}

}  // namespace absorbix
