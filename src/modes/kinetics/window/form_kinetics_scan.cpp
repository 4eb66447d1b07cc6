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
    : TMeasurementWindow(context, QStringLiteral("FormKineticsScan"), QStringLiteral("Kinetics Scan"), parent) {
    run_.create<TKineticsExam>(this, ctx().workstation ? ctx().workstation->createPort() : nullptr, ctx().instrument,
                               this, &TFormKineticsScan::handleMessage, ProgramFolderPath());
    exam()->LoadDefaults();
    QString note;
    if (ctx().settings && KineticsSettings(*ctx().settings).Have()) {
        exam()->SetParam(KineticsSettings(*ctx().settings).Get());
        note = KineticsSettings(*ctx().settings).LoadNote();
    }
    if (ctx().settings) SpectrumSharedState().LoadChannelColors(*ctx().settings);

    Pick.PickThreshold = kKineticsPickThreshold;
    series_ = new SeriesTimer(this);
    connect(series_, &SeriesTimer::nextScan, this, &TFormKineticsScan::nextRun);

    buildUi();
    if (Capabilities().Cells == TCellScheme::ReferenceCopies) {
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
    series_->stop();
    ReleaseRuns();
}

void TFormKineticsScan::ReleaseRuns() {
    zeroing_.release();
    if (run_) run_->Release();
}

void TFormKineticsScan::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    toolBar_ = buildToolBar();
    layout->addWidget(toolBar_);

    auto* split = new QSplitter(Qt::Vertical, this);
    graphPages_ = new QTabWidget(split);
    graphPages_->setObjectName(QStringLiteral("pcGraph"));
    overlayPlot_ = new TMeasurementPlot(graphPages_);
    overlayPlot_->setObjectName(QStringLiteral("plotOverlay"));
    overlayPlot_->addChannel(QStringLiteral("Channel0"), SpectrumSharedState().ChannelColor(0));
    overlayPlot_->channel(0)->removeFromLegend();
    overlayPlot_->setXQuantity({TimeAxisText(), 0, {}});
    const TKineticsExamParam& p = exam()->GetParam();
    overlayPlot_->setXAxis(0, p.TimeCount > 0 ? p.TimeCount : 1, TimeAxisText());
    TKineticsRecord modeOnly;
    modeOnly.Param = p;
    overlayPlot_->setYAxis(p.ResultMin, p.ResultMax - p.ResultMin, ValueAxisTitle(modeOnly));
    graphPages_->addTab(overlayPlot_, QStringLiteral("Data"));

    auto* lower = new QSplitter(Qt::Horizontal, split);
    tablePages_ = new QTabWidget(lower);
    tablePages_->setObjectName(QStringLiteral("pcTable"));
    peakTable_ = new ResultsGrid(tablePages_);
    peakTable_->setObjectName(QStringLiteral("gridPeak"));
    tablePages_->addTab(peakTable_, QStringLiteral("Peak Picking Data"));
    tablePages_->setTabVisible(0, false);
    QMenu* peakMenu = peakTable_->contextMenu();
    peakMenu->addSeparator();
    connect(peakMenu->addAction(UiText2(QStringLiteral("&Mark"), QStringLiteral("标记(&M)"))), &QAction::triggered,
            this, &TFormKineticsScan::MarkCommand);
    connect(peakMenu->addAction(UiText2(QStringLiteral("All mark"), QStringLiteral("全部标记"))), &QAction::triggered,
            this, &TFormKineticsScan::AllMarkCommand);
    memo_ = new QPlainTextEdit(lower);
    memo_->setObjectName(QStringLiteral("memoParam"));
    memo_->setReadOnly(true);
    memo_->setFont(QFont(QStringLiteral("Arial"), 8));
    lower->addWidget(tablePages_);
    lower->addWidget(memo_);
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);
    lower->setSizes({600, 400});
    split->addWidget(graphPages_);
    split->addWidget(lower);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setSizes({420, 240});
    layout->addWidget(split, 1);
    layout->addWidget(statusArea());

    pageSet_ = new PageSet(graphPages_, tablePages_, 1, kMaxPages, this);
    pageSet_->setBusyCheck([this] { return Busy(); });
    pageSet_->enableEditing();
    connect(pageSet_, &PageSet::renameRequested, this, &TFormKineticsScan::RenamePage);
    connect(pageSet_, &PageSet::closeRequested, this, &TFormKineticsScan::ClosePage);
    buildPlotMenu();
    followCursor(overlayPlot_);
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
    zero->setVisible(ZeroPerCell());
    QAction* go = addAction(bar, "actGotoLambda", QStringLiteral("Goto Lambda"), [this] { GotoLambdaCommand(); });
    // A model whose wavelength is set by hand has nothing to go to.
    go->setVisible(!Capabilities().ManualWavelength);
    addAction(bar, "actActivity", QStringLiteral("Activity"), [this] { ActivityCommand(); });
    installShortcuts();
    return bar;
}

void TFormKineticsScan::buildPlotMenu() {
    PlotMenu::Hooks hooks;
    hooks.shown = [this] { return SelectedPlot(); };
    hooks.all = [this] {
        std::vector<TMeasurementPlot*> plots;
        for (int i = 0; i < graphPages_->count(); ++i)
            if (auto* p = qobject_cast<TMeasurementPlot*>(graphPages_->widget(i))) plots.push_back(p);
        return plots;
    };
    hooks.reset = [this] {
        if (TKineticsPage* page = Current(); page && !OverlaySelected()) {
            if (page->Complete) page->ResetAxes();
            else page->SetAxesFrom(exam()->GetParam());
        }
    };
    hooks.xLimits = [](double& xMin, double& xMax) {
        xMin = 0;
        xMax = kMaxTimeCount;
    };
    hooks.modeItems = [this](QMenu* menu) {
        QAction* colors = menu->addAction(QStringLiteral("Channel Color"));
        colors->setObjectName(QStringLiteral("actChannelColor"));
        connect(colors, &QAction::triggered, this, &TFormKineticsScan::ChannelColorCommand);
        QAction* overlay = menu->addAction(QStringLiteral("Overlay"));
        overlay->setObjectName(QStringLiteral("actOverlay"));
        overlay->setCheckable(true);
        connect(overlay, &QAction::triggered, this, &TFormKineticsScan::OverlayCommand);
    };
    hooks.beforeShow = [this] {
        if (QAction* a = Action(QStringLiteral("actOverlay"))) a->setEnabled(!pages_.empty() && OverlaySelected());
        if (QAction* a = Action(QStringLiteral("actReset"))) a->setEnabled(!OverlaySelected());
        if (QAction* a = Action(QStringLiteral("actChannelColor"))) a->setEnabled(pages_.empty() || OverlaySelected());
    };
    plotMenu_ = new PlotMenu(this, std::move(hooks));
    connect(overlayPlot_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (overlayMenuEnabled_) plotMenu_->popup(overlayPlot_, pos);
    });
}

// ------------------------------------------------------------------- pages

TKineticsPage* TFormKineticsScan::Page(int index) const {
    return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int TFormKineticsScan::CurrentPage() const { return pageSet_->current(); }

int TFormKineticsScan::PageIndex(const TKineticsPage* page) const {
    const auto it = std::find(pages_.begin(), pages_.end(), page);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

TKineticsPage* TFormKineticsScan::OpenPage() {
    if (pageSet_->refuseWhenFull()) return nullptr;
    const int index = PageCount();
    const QString caption = DataPageCaption(index + 1);
    auto* plot = new TMeasurementPlot(graphPages_);
    plot->setObjectName(QStringLiteral("plotPage%1").arg(index));
    auto* table = new ResultsGrid(tablePages_);
    table->setObjectName(QStringLiteral("gridPage%1").arg(index));
    auto* page = new TKineticsPage(plot, table, caption, this);
    page->SetAxesFrom(exam()->GetParam());
    plotMenu_->attach(plot);
    followCursor(plot);
    pages_.push_back(page);
    pageSet_->add(plot, table, caption);
    return page;
}

void TFormKineticsScan::SelectPage(int index) { pageSet_->select(index); }

bool TFormKineticsScan::OverlaySelected() const { return pageSet_->fixedPlotTabShown(); }

TMeasurementPlot* TFormKineticsScan::SelectedPlot() const {
    return qobject_cast<TMeasurementPlot*>(graphPages_->currentWidget());
}

void TFormKineticsScan::SetPageCaption(int index, const QString& caption) {
    TKineticsPage* p = Page(index);
    if (!p) return;
    p->SetCaption(caption);
    pageSet_->setCaption(index, caption);
}

void TFormKineticsScan::RenamePage(int index) {
    TKineticsPage* page = Page(index);
    if (!page || refuseWhenBusy()) return;
    QInputDialog dlg(this);
    dlg.setObjectName(QStringLiteral("dlgRenamePage"));
    dlg.setWindowTitle(UiText2(QStringLiteral("Rename Page"), QStringLiteral("页面重命名")));
    dlg.setLabelText(UiText2(QStringLiteral("Page name:"), QStringLiteral("页面名称:")));
    dlg.setTextValue(page->Caption());
    if (RunDialog(dlg) != QDialog::Accepted) return;
    const QString caption = dlg.textValue().trimmed();
    if (!caption.isEmpty()) SetPageCaption(index, caption);
}

bool TFormKineticsScan::ClosePage(int index) {
    TKineticsPage* page = Page(index);
    if (!page || refuseWhenBusy()) return false;
    if (page->Unsaved && page->HoldsData()) {
        const Answer a = AskQuestion(
            this, QString(), UiText(QStringLiteral("M18"), QStringLiteral("Save the current data?")) + "\n\n" + page->Caption(),
            {Answer::Save, Answer::Discard, Answer::Cancel}, Answer::Discard);
        if (a == Answer::Cancel) return false;
        if (a == Answer::Save) {
            const QString name =
                ChooseSaveFile(this, DataFolderPath(), QStringLiteral("Kinetics scan data files (*.knd)"));
            if (name.isEmpty() || !writePage(*page, name)) return false;
        }
    }
    pageSet_->remove(index);
    pages_.erase(pages_.begin() + index);
    // The peak table follows the pages that move up.
    if (pickedPage_ == index) pickedPage_ = -1;
    else if (pickedPage_ > index) --pickedPage_;
    delete page->Plot;
    delete page->Table;
    delete page;
    return true;
}

int TFormKineticsScan::AddOverlayChannel(const QString& title) {
    const int index = overlayPlot_->channelCount();
    overlayPlot_->addChannel(title, SpectrumSharedState().ChannelColor(index), 3);
    overlayPlot_->legend->setVisible(true);
    overlayPlot_->replot(QCustomPlot::rpQueuedReplot);
    return index;
}

QString TFormKineticsScan::OverlayEntryText(const QString& caption, const TKineticsExamParam* p) {
    if (!p) return caption;
    const auto shortest = [](double v) { return QString::number(v, 'g', 15); };
    return caption + QStringLiteral(":  0~") + shortest(p->TimeCount) + QStringLiteral("S    ") +
           shortest(p->TimeInternal);
}

void TFormKineticsScan::OverlayCommand() {
    if (overlayPlot_->channelCount() > 1) {
        overlayPlot_->removeChannelsFrom(1);
        overlayPlot_->legend->setVisible(false);
        overlayPlot_->replot(QCustomPlot::rpQueuedReplot);
        return;
    }
    QStringList entries;
    for (const TKineticsPage* page : pages_) entries << OverlayEntryText(page->Caption(), page->Param());
    TFormOverlay dialog(entries, this);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    overlayPlot_->removeChannelsFrom(1);
    overlayPlot_->legend->setVisible(false);
    for (int i : dialog.ticked()) {
        const TKineticsRecord& record = Page(i)->Record;
        const int k = AddOverlayChannel(record.Caption);
        if (QCPGraph* to = overlayPlot_->channel(k)) {
            const std::vector<double> xs = record.Xs(), ys = record.Values();
            to->setData(QVector<double>(xs.begin(), xs.end()), QVector<double>(ys.begin(), ys.end()),
                        record.CellBlockCount() <= 1);
            to->setName(record.Caption);
        }
        overlayPlot_->yAxis->setLabel(ValueAxisTitle(record));
    }
    overlayPlot_->autosize();
}

void TFormKineticsScan::ChannelColorCommand() {
    TSpectrumSharedState& shared = SpectrumSharedState();
    TFormChannelColor dialog(shared.ChannelColors, this);
    if (RunDialog(dialog) != QDialog::Accepted) return;
    shared.ChannelColors = dialog.colors();
    if (ctx().settings && !ctx().settings->WriteChannelColors(shared.ChannelColors))
        ErrorBox(this, QStringLiteral("The channel colours could not be written: %1").arg(ctx().settings->LastError()));
    for (int i = 0; i < overlayPlot_->channelCount(); ++i) {
        QCPGraph* g = overlayPlot_->channel(i);
        const QColor c = shared.ChannelColor(i);
        g->setPen(QPen(c));
        QCPScatterStyle s = g->scatterStyle();
        if (!s.isNone()) {
            s.setPen(QPen(c));
            g->setScatterStyle(s);
        }
    }
    overlayPlot_->replot(QCustomPlot::rpQueuedReplot);
}

// ------------------------------------------------------------------ status

QString TFormKineticsScan::MemoText() const { return memo_->toPlainText(); }
void TFormKineticsScan::refillMemo() { memo_->setPlainText(KineticsParamMemo(exam()->GetParam())); }

void TFormKineticsScan::onRefusedWhileBusy() { pageSet_->showLastPlot(); }

void TFormKineticsScan::saveSettings() {
    if (!ctx().settings) return;
    KineticsSettings(*ctx().settings).Set(exam()->GetParam());
    ctx().settings->Save();
}

bool TFormKineticsScan::RunActive() const {
    return exam()->ExamState == esRunning || RepeatWaiting() || static_cast<bool>(zeroing_);
}

void TFormKineticsScan::StopForClose() {
    series_->stop();
    zeroing_.release();
    exam()->Stop();
    if (TKineticsPage* page = Current(); page && page->HoldsData()) page->Unsaved = true;
}

}  // namespace absorbix
