/*
 * Kinetics scan window on the kit's curve window: the constructor creates the kinetics exam run,
 * loads its defaults and then any stored settings, builds the toolbar, plot and peak-table menu,
 * and fills the memo with the parameters. Each page is a TKineticsPage whose axes come from the
 * exam parameters until its run completes. The overlay plot keeps channel 0 and adds one channel
 * per ticked page, coloured from the colour list shared with the spectrum window. The window
 * counts as running while the exam runs, a repeat waits or a zeroing run exists; stopping and
 * closing halt the series timer before releasing runs.
 */
#include "modes/kinetics/window/form_kinetics_scan.h"

#include <QAction>
#include <QInputDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "instrument/instrument_tables.h"
#include "instrument/workstation.h"
#include "kit/file_chooser.h"
#include "kit/language_file.h"
#include "kit/measurement_plot.h"
#include "kit/message_box.h"
#include "kit/page_set.h"
#include "kit/plot_menu.h"
#include "kit/results_grid.h"
#include "kit/series_timer.h"
#include "modes/kinetics/kinetics_settings.h"
#include "modes/kinetics/kinetics_timing.h"
#include "modes/kinetics/window/kinetics_param_memo.h"
#include "modes/spectrum/window/form_channel_color.h"
#include "modes/spectrum/window/form_overlay.h"
#include "modes/spectrum/window/spectrum_shared_state.h"
#include "records/sys_settings.h"

namespace absorbix {

TFormKineticsScan::TFormKineticsScan(const ModeWindowContext& context, QWidget* parent)
    : TCurveWindowOf(context, QStringLiteral("FormKineticsScan"), QStringLiteral("Kinetics Scan"), parent) {
    // The port is null when there is no workstation. Exam messages go to handleMessage.
    run_.create<TKineticsExam>(this, ctx().workstation ? ctx().workstation->createPort() : nullptr, ctx().instrument,
                               this, &TFormKineticsScan::handleMessage, ProgramFolderPath());
    // Defaults are loaded first, so they remain only when the settings store holds no kinetics
    // parameters.
    exam()->LoadDefaults();
    QString note;
    if (ctx().settings && KineticsSettings(*ctx().settings).Have()) {
        exam()->SetParam(KineticsSettings(*ctx().settings).Get());
        note = KineticsSettings(*ctx().settings).LoadNote();
    }
    if (ctx().settings) SpectrumSharedState().LoadChannelColors(*ctx().settings);

    Pick.PickThreshold = kKineticsPickThreshold;

    // buildUi needs the final parameters because it sets the overlay axes from GetParam.
    buildUi();
    if (Capabilities().Cells == TCellScheme::ReferenceCopies) {
        // l keeps the tables' lock while the stored zero cells are cleared when the window opens.
        auto l = Tables().lock();
        Tables().KinZeroCells.clear();
    }
    if (UseLanguageFile()) ApplyLanguage(this);
    refillMemo();
    resize(1000, 700);
    // Settings with an interval or measuring time beyond the dialog's limits
    // were brought into them: say so once the window is there.
    if (!note.isEmpty()) InformationBox(this, note);
}

TFormKineticsScan::~TFormKineticsScan() {
    // The series timer is stopped first so no repeat run starts while the runs are released.
    series_->stop();
    ReleaseRuns();
}

void TFormKineticsScan::ReleaseRuns() {
    zeroing_.release();
    if (run_) run_->Release();
}

void TFormKineticsScan::buildUi() {
    buildLayout(buildToolBar());
    // Channel 0 has no legend entry; OverlayCommand removes only channels from 1, so it survives
    // every overlay change.
    overlayPlot_->addChannel(QStringLiteral("Channel0"), SpectrumSharedState().ChannelColor(0));
    overlayPlot_->channel(0)->removeFromLegend();
    overlayPlot_->setXQuantity({TimeAxisText(), 0, {}});
    const TKineticsExamParam& p = exam()->GetParam();
    // A TimeCount of 0 would give an empty axis, so the axis then spans 0 to 1.
    overlayPlot_->setXAxis(0, p.TimeCount > 0 ? p.TimeCount : 1, TimeAxisText());
    // A record carrying only the parameters lets ValueAxisTitle choose the title from the data
    // mode.
    TKineticsRecord modeOnly;
    modeOnly.Param = p;
    // The second argument is a span: a range of 0 to 4 gives (0, 4).
    overlayPlot_->setYAxis(p.ResultMin, p.ResultMax - p.ResultMin, ValueAxisTitle(modeOnly));
    QMenu* peakMenu = peakTable_->contextMenu();
    peakMenu->addSeparator();
    connect(peakMenu->addAction(UiText2(QStringLiteral("&Mark"), QStringLiteral("标记(&M)"))), &QAction::triggered,
            this, &TFormKineticsScan::MarkCommand);
    connect(peakMenu->addAction(UiText2(QStringLiteral("All mark"), QStringLiteral("全部标记"))), &QAction::triggered,
            this, &TFormKineticsScan::AllMarkCommand);
    memo_->setFont(QFont(QStringLiteral("Arial"), 8));
}

QToolBar* TFormKineticsScan::buildToolBar() {
    QToolBar* bar = newToolBar(QStringLiteral("tbKinetics"));
    addAction(bar, "actStart", QStringLiteral("Start"), [this] { StartCommand(); });
    addAction(bar, "actStop", QStringLiteral("Stop"), [this] { StopCommand(); });
    addAction(bar, "actParam", QStringLiteral("Param"), [this] { ParamCommand(); });
    addAction(bar, "actArithmetic", QStringLiteral("Arithmetic"), [this] { ArithmeticCommand(); });
    addAction(bar, "actPeakPicking", QStringLiteral("Peak Picking"), [this] { PeakPickingCommand(); });
    addAction(bar, "actConversion", QStringLiteral("Spectrum Conversion"), [this] { ConversionCommand(); });
    addAction(bar, "actCursor", QStringLiteral("Cursor"), [this] { plotMenu_->toggleCursor(); });
    addDataMenu(bar, true);
    addReportMenu(bar);
    // The report prints through Preview.
    if (QAction* a = Action(QStringLiteral("actPrint"))) a->setVisible(false);
    if (QAction* a = Action(QStringLiteral("actReportSettings"))) a->setVisible(false);
    QAction* zero = addAction(bar, "actZero", QStringLiteral("Zero"), [this] { ZeroCommand(); });
    // Shown only for models with a zero per cell, the only ones ZeroCommand serves.
    zero->setVisible(ZeroPerCell());
    QAction* go = addAction(bar, "actGotoLambda", QStringLiteral("Goto Lambda"), [this] { GotoLambdaCommand(); });
    // A model whose wavelength is set by hand has nothing to go to.
    go->setVisible(!Capabilities().ManualWavelength);
    addAction(bar, "actActivity", QStringLiteral("Activity"), [this] { ActivityCommand(); });
    installShortcuts();
    return bar;
}

void TFormKineticsScan::resetAxes(TCurvePage& curve) {
    auto& page = static_cast<TKineticsPage&>(curve);
    // A completed page scales to its own data; a page still filling keeps the axes set from the
    // current parameters.
    if (page.Complete) page.ResetAxes();
    else page.SetAxesFrom(exam()->GetParam());
}

void TFormKineticsScan::plotXLimits(double& xMin, double& xMax) const {
    xMin = 0;
    // The x limits are fixed at 0 to kMaxTimeCount seconds, whatever the page holds.
    xMax = kMaxTimeCount;
}

void TFormKineticsScan::addPlotMenuItems(QMenu* menu) {
    QAction* colors = menu->addAction(QStringLiteral("Channel Color"));
    colors->setObjectName(QStringLiteral("actChannelColor"));
    connect(colors, &QAction::triggered, this, &TFormKineticsScan::ChannelColorCommand);
    QAction* overlay = menu->addAction(QStringLiteral("Overlay"));
    overlay->setObjectName(QStringLiteral("actOverlay"));
    overlay->setCheckable(true);
    connect(overlay, &QAction::triggered, this, &TFormKineticsScan::OverlayCommand);
}

void TFormKineticsScan::beforePlotMenu() {
    // Overlay needs pages and the overlay plot selected; Reset is off there; Channel Color is on
    // when no pages exist or the overlay is selected.
    if (QAction* a = Action(QStringLiteral("actOverlay"))) a->setEnabled(PageCount() > 0 && OverlaySelected());
    if (QAction* a = Action(QStringLiteral("actReset"))) a->setEnabled(!OverlaySelected());
    if (QAction* a = Action(QStringLiteral("actChannelColor"))) a->setEnabled(PageCount() == 0 || OverlaySelected());
}

// ------------------------------------------------------------------- pages

TCurvePage* TFormKineticsScan::createPage(TMeasurementPlot* plot, ResultsGrid* table, const QString& caption) {
    auto* page = new TKineticsPage(plot, table, caption, this);
    page->SetAxesFrom(exam()->GetParam());
    return page;
}

void TFormKineticsScan::pageRemoved(int index) {
    // The peak table follows the pages that move up.
    if (pickedPage_ == index) pickedPage_ = -1;
    else if (pickedPage_ > index) --pickedPage_;
}

QColor TFormKineticsScan::channelColor(int index) const { return SpectrumSharedState().ChannelColor(index); }

QString TFormKineticsScan::OverlayEntryText(const QString& caption, const TKineticsExamParam* p) {
    if (!p) return caption;
    // 'g' with 15 digits drops trailing zeros: caption "K1", TimeCount 60, TimeInternal 1 gives
    // "K1:  0~60S    1".
    const auto shortest = [](double v) { return QString::number(v, 'g', 15); };
    return caption + QStringLiteral(":  0~") + shortest(p->TimeCount) + QStringLiteral("S    ") +
           shortest(p->TimeInternal);
}

void TFormKineticsScan::OverlayCommand() {
    // Overlay toggles: with added channels present, a second use removes them, hides the legend
    // and returns without a dialog.
    if (overlayPlot_->channelCount() > 1) {
        overlayPlot_->removeChannelsFrom(1);
        overlayPlot_->legend->setVisible(false);
        overlayPlot_->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    QStringList entries;
    for (int i = 0; i < PageCount(); ++i) entries << OverlayEntryText(Page(i)->Caption(), Page(i)->Param());
    TFormOverlay dialog(entries, this);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    // Old overlay channels are cleared only after the dialog is accepted, so Cancel leaves the
    // plot as it was.
    overlayPlot_->removeChannelsFrom(1);
    overlayPlot_->legend->setVisible(false);
    for (int i : dialog.ticked()) {
        const TKineticsRecord& record = Page(i)->Record;
        const int k = AddOverlayChannel(record.Caption);
        if (QCPGraph* to = overlayPlot_->channel(k)) {
            const std::vector<double> xs = record.Xs(), ys = record.Values();
            // QCustomPlot's third setData argument marks the data as already sorted; only records
            // of at most one cell block are passed as sorted.
            to->setData(QVector<double>(xs.begin(), xs.end()), QVector<double>(ys.begin(), ys.end()),
                        record.CellBlockCount() <= 1);
            to->setName(record.Caption);
        }
        // The y label is set on each pass, so the last ticked page decides it.
        overlayPlot_->yAxis->setLabel(ValueAxisTitle(record));
    }
    overlayPlot_->autosize();
}

void TFormKineticsScan::ChannelColorCommand() {
    TSpectrumSharedState& shared = SpectrumSharedState();
    TFormChannelColor dialog(shared.ChannelColors, this);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    shared.ChannelColors = dialog.colors();
    // The new colours stay in the shared state even if writing them fails; the error is only
    // reported.
    if (ctx().settings && !ctx().settings->WriteChannelColors(shared.ChannelColors))
        ErrorBox(this, QStringLiteral("The channel colours could not be written: %1").arg(ctx().settings->LastError()));
    for (int i = 0; i < overlayPlot_->channelCount(); ++i) {
        QCPGraph* g = overlayPlot_->channel(i);
        const QColor c = shared.ChannelColor(i);
        g->setPen(QPen(c));
        QCPScatterStyle s = g->scatterStyle();
        // Scatter pens are recoloured only where a scatter style is set, so lines without markers
        // stay that way.
        if (!s.isNone()) {
            s.setPen(QPen(c));
            g->setScatterStyle(s);
        }
    }
    overlayPlot_->replot(QCustomPlot::rpQueuedReplot);
}

// ------------------------------------------------------------------ status

void TFormKineticsScan::refillMemo() { memo_->setPlainText(KineticsParamMemo(exam()->GetParam())); }

void TFormKineticsScan::saveSettings() {
    if (!ctx().settings) return;
    // The whole settings store is saved, not only the kinetics entry.
    KineticsSettings(*ctx().settings).Set(exam()->GetParam());
    ctx().settings->Save();
}

bool TFormKineticsScan::RunActive() const {
    // A zeroing run counts as active while its owner holds it, even when the exam itself is idle.
    return exam()->ExamState == esRunning || RepeatWaiting() || static_cast<bool>(zeroing_);
}

void TFormKineticsScan::StopForClose() {
    // Order matters: the timer first so no repeat starts, then the zeroing run and the exam. The
    // current page, if it holds data, is then flagged Unsaved.
    series_->stop();
    zeroing_.release();
    exam()->Stop();
    if (TKineticsPage* page = Current(); page && page->HoldsData()) page->Unsaved = true;
}

}  // namespace absorbix
