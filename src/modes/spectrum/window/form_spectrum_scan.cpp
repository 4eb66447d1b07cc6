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
    : TMeasurementWindow(context, QStringLiteral("FormSpectrumScan"), QStringLiteral("Spectrum Scan"), parent) {
    run_.create<TSpectrumExam>(this, ctx().workstation ? ctx().workstation->createPort() : nullptr, ctx().instrument,
                               this, &TFormSpectrumScan::handleMessage, ProgramFolderPath());
    if (ctx().settings && SpectrumSettings(*ctx().settings).Have()) exam()->SetParam(SpectrumSettings(*ctx().settings).Get());
    if (ctx().settings) SpectrumSharedState().LoadChannelColors(*ctx().settings);
    if (ctx().printParam) {
        sampleName_ = ctx().printParam->Sample;
        remarks_ = ctx().printParam->Remarks;
    }

    series_ = new SeriesTimer(this);
    connect(series_, &SeriesTimer::nextScan, this, &TFormSpectrumScan::nextScan);

    buildUi();
    if (Capabilities().Cells == TCellScheme::ReferenceCopies) {
        auto l = Tables().lock();
        Tables().SpecBaseCells.clear();
    }
    // Captions and the run-time text table first: the memo reads the table.
    if (UseLanguageFile()) ApplyLanguage(this);
    refillMemo();
    resize(1000, 700);
}

TFormSpectrumScan::~TFormSpectrumScan() {
    series_->stop();
    ReleaseRuns();
}

void TFormSpectrumScan::ReleaseRuns() {
    baseline_.release();
    if (run_) run_->Release();
}

void TFormSpectrumScan::buildUi() {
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
    // The base channel holds no spectrum: the legend lists only the pages overlaid.
    overlayPlot_->channel(0)->removeFromLegend();
    const auto& prof = *ctx().instrument->Profile;
    overlayPlot_->setXAxis(prof.WaveMin, prof.WaveMax - prof.WaveMin, WavelengthAxisText());
    TSpectrumRecord modeOnly;
    modeOnly.Param = exam()->GetParam();
    overlayPlot_->setYAxis(0, 4, ValueAxisTitle(modeOnly));
    graphPages_->addTab(overlayPlot_, QStringLiteral("Data"));

    auto* lower = new QSplitter(Qt::Horizontal, split);
    tablePages_ = new QTabWidget(lower);
    tablePages_->setObjectName(QStringLiteral("pcTable"));
    peakTable_ = new ResultsGrid(tablePages_);
    peakTable_->setObjectName(QStringLiteral("gridPeak"));
    tablePages_->addTab(peakTable_, QStringLiteral("Peak Picking Data"));
    tablePages_->setTabVisible(0, false);
    memo_ = new QPlainTextEdit(lower);
    memo_->setObjectName(QStringLiteral("memoParam"));
    memo_->setReadOnly(true);
    lower->addWidget(tablePages_);
    lower->addWidget(memo_);
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);
    // The tables get the larger share from the start, not only on resize.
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
    connect(pageSet_, &PageSet::renameRequested, this, &TFormSpectrumScan::RenamePage);
    connect(pageSet_, &PageSet::closeRequested, this, &TFormSpectrumScan::ClosePage);
    buildPlotMenu();
    followCursor(overlayPlot_);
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
    addDataMenu(bar, true);
    addReportMenu(bar);
    QAction* base = addAction(bar, "actBaseline", QStringLiteral("Baseline"), [this] { BaselineCommand(); });
    base->setVisible(BaselinePerCell());
    addAction(bar, "actGotoLambda", QStringLiteral("Goto Lambda"), [this] { GotoLambdaCommand(); });
    installShortcuts();
    return bar;
}

void TFormSpectrumScan::buildPlotMenu() {
    PlotMenu::Hooks hooks;
    hooks.shown = [this] { return SelectedPlot(); };
    hooks.all = [this] {
        std::vector<TMeasurementPlot*> plots;
        for (int i = 0; i < graphPages_->count(); ++i)
            if (auto* p = qobject_cast<TMeasurementPlot*>(graphPages_->widget(i))) plots.push_back(p);
        return plots;
    };
    hooks.reset = [this] {
        if (TSpectrumPage* page = Current(); page && !OverlaySelected()) {
            if (page->Complete) page->ResetAxes();
            else page->SetAxesFrom(exam()->GetParam());
        }
    };
    hooks.xLimits = [this](double& xMin, double& xMax) {
        xMin = ctx().instrument->Profile->WaveMin;
        xMax = ctx().instrument->Profile->WaveMax;
    };
    hooks.modeItems = [this](QMenu* menu) {
        QAction* colors = menu->addAction(QStringLiteral("Channel Color"));
        colors->setObjectName(QStringLiteral("actChannelColor"));
        connect(colors, &QAction::triggered, this, &TFormSpectrumScan::ChannelColorCommand);
        QAction* overlay = menu->addAction(QStringLiteral("Overlay"));
        overlay->setObjectName(QStringLiteral("actOverlay"));
        overlay->setCheckable(true);
        connect(overlay, &QAction::triggered, this, &TFormSpectrumScan::OverlayCommand);
    };
    hooks.beforeShow = [this] { UpdatePlotMenu(); };
    plotMenu_ = new PlotMenu(this, std::move(hooks));
    // The overlay keeps its menu closed while a scan draws into it.
    connect(overlayPlot_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (overlayMenuEnabled_) plotMenu_->popup(overlayPlot_, pos);
    });
}

void TFormSpectrumScan::UpdatePlotMenu() {
    const bool overlayOnly = pages_.empty();
    const bool onOverlay = OverlaySelected();
    Action("actOverlay")->setEnabled(!overlayOnly && onOverlay);
    Action("actChannelColor")->setEnabled(overlayOnly || onOverlay);
    Action("actReset")->setEnabled(!onOverlay);
}

// ------------------------------------------------------------------- pages

TSpectrumPage* TFormSpectrumScan::Page(int index) const {
    return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int TFormSpectrumScan::CurrentPage() const { return pageSet_->current(); }

int TFormSpectrumScan::PageIndex(const TSpectrumPage* page) const {
    const auto it = std::find(pages_.begin(), pages_.end(), page);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

TSpectrumPage* TFormSpectrumScan::OpenPage() {
    if (pageSet_->refuseWhenFull()) return nullptr;
    const int index = PageCount();
    const QString caption = DataPageCaption(index + 1);
    auto* plot = new TMeasurementPlot(graphPages_);
    plot->setObjectName(QStringLiteral("plotPage%1").arg(index));
    auto* table = new ResultsGrid(tablePages_);
    table->setObjectName(QStringLiteral("gridPage%1").arg(index));
    auto* page = new TSpectrumPage(plot, table, caption, this);
    page->SetAxesFrom(exam()->GetParam());
    plotMenu_->attach(plot);
    followCursor(plot);
    QMenu* menu = table->contextMenu();
    menu->addSeparator();
    auto add = [&](const QString& text, auto fn) {
        QAction* a = menu->addAction(text);
        connect(a, &QAction::triggered, this, fn);
    };
    add(UiText2(QStringLiteral("&Mark"), QStringLiteral("标记(&M)")), &TFormSpectrumScan::MarkCommand);
    add(UiText2(QStringLiteral("&Unmark"), QStringLiteral("取消标记(&U)")), &TFormSpectrumScan::UnmarkCommand);
    add(UiText2(QStringLiteral("All Mark"), QStringLiteral("全部标记")), &TFormSpectrumScan::AllMarkCommand);
    pages_.push_back(page);
    pageSet_->add(plot, table, caption);
    return page;
}

void TFormSpectrumScan::SelectPage(int index) { pageSet_->select(index); }

bool TFormSpectrumScan::OverlaySelected() const { return pageSet_->fixedPlotTabShown(); }

TMeasurementPlot* TFormSpectrumScan::SelectedPlot() const {
    return qobject_cast<TMeasurementPlot*>(graphPages_->currentWidget());
}

void TFormSpectrumScan::SetPageCaption(int index, const QString& caption) {
    TSpectrumPage* p = Page(index);
    if (!p) return;
    p->SetCaption(caption);
    pageSet_->setCaption(index, caption);
}

void TFormSpectrumScan::RenamePage(int index) {
    TSpectrumPage* page = Page(index);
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

bool TFormSpectrumScan::ClosePage(int index) {
    TSpectrumPage* page = Page(index);
    if (!page || refuseWhenBusy()) return false;
    if (page->Unsaved && page->HoldsData()) {
        const Answer a = AskQuestion(
            this, QString(), UiText(QStringLiteral("M18"), QStringLiteral("Save the current data?")) + "\n\n" + page->Caption(),
            {Answer::Save, Answer::Discard, Answer::Cancel}, Answer::Discard);
        if (a == Answer::Cancel) return false;
        if (a == Answer::Save) {
            const QString name = ChooseSaveFile(this, DataFolderPath(), QStringLiteral("Spectrum scan data files (*.std)"));
            if (name.isEmpty() || !writePage(*page, name)) return false;
        }
    }
    pageSet_->remove(index);
    pages_.erase(pages_.begin() + index);
    TSpectrumProcessing::Of(this)->PageRemoved(index);
    delete page->Plot;
    delete page->Table;
    delete page;
    return true;
}

int TFormSpectrumScan::AddOverlayChannel(const QString& title) {
    const int index = overlayPlot_->channelCount();
    overlayPlot_->addChannel(title, SpectrumSharedState().ChannelColor(index), 3);
    overlayPlot_->legend->setVisible(true);
    overlayPlot_->replot(QCustomPlot::rpQueuedReplot);
    return index;
}

// ------------------------------------------------------------------ status

QString TFormSpectrumScan::MemoText() const { return memo_->toPlainText(); }
void TFormSpectrumScan::refillMemo() { memo_->setPlainText(SpectrumParamMemo(exam()->GetParam())); }

void TFormSpectrumScan::onRefusedWhileBusy() { pageSet_->showLastPlot(); }

void TFormSpectrumScan::saveSettings() {
    if (!ctx().settings) return;
    SpectrumSettings(*ctx().settings).Set(exam()->GetParam());
    ctx().settings->Save();
}

// ------------------------------------------------------------------- close

bool TFormSpectrumScan::RunActive() const { return exam()->ExamState == esRunning || RepeatWaiting(); }

void TFormSpectrumScan::StopForClose() {
    series_->stop();
    exam()->Stop();
    // A scan broken off by the close keeps what it measured, to be saved.
    if (TSpectrumPage* page = Current(); page && page->HoldsData()) page->Unsaved = true;
}

}  // namespace absorbix
