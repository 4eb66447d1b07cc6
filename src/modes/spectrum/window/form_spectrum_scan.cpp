#include "modes/spectrum/window/form_spectrum_scan.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "instrument/baseline_exam.h"
#include "instrument/instrument_tables.h"
#include "instrument/qt_exam_owner.h"
#include "instrument/workstation.h"
#include "modes/spectrum/spectrum_settings.h"
#include "modes/spectrum/window/spectrum_param_memo.h"
#include "modes/spectrum/window/spectrum_plot.h"
#include "modes/spectrum/window/spectrum_shared_state.h"
#include "records/exam_file.h"
#include "records/sys_settings.h"
#include "shell/dialogs/form_custom_plot_axis.h"
#include "shell/language/language_file.h"
#include "shell/main_window.h"
#include "shell/message_box.h"
#include "shell/widgets/results_grid.h"

namespace absorbix {
namespace {

TFormSpectrumScan::DialogRunner& Runner() {
    static TFormSpectrumScan::DialogRunner runner;
    return runner;
}

}  // namespace

void TFormSpectrumScan::SetDialogRunner(DialogRunner runner) { Runner() = std::move(runner); }

int TFormSpectrumScan::RunDialog(QDialog& dialog) { return Runner() ? Runner()(dialog) : dialog.exec(); }

TFormSpectrumScan::TFormSpectrumScan(const ModeWindowContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("FormSpectrumScan"));
    setWindowTitle(QStringLiteral("Spectrum Scan"));
    setAttribute(Qt::WA_DeleteOnClose);
    owner_ = new QtExamOwner(this);
    baselineOwner_ = new QtExamOwner(this);
    connect(owner_, &QtExamOwner::examMessage, this, &TFormSpectrumScan::handleMessage);
    connect(baselineOwner_, &QtExamOwner::examMessage, this, &TFormSpectrumScan::handleBaselineMessage);

    const QString folder = ctx_.workstation ? ctx_.workstation->folder().file(QString()) : QString();
    exam_ = std::make_unique<TSpectrumExam>(ctx_.workstation ? ctx_.workstation->createPort() : nullptr,
                                            ctx_.instrument, owner_, folder);
    if (ctx_.settings && SpectrumSettings(*ctx_.settings).Have()) exam_->SetParam(SpectrumSettings(*ctx_.settings).Get());
    if (ctx_.settings) SpectrumSharedState().LoadChannelColors(*ctx_.settings);

    repeatTimer_ = new QTimer(this);
    repeatTimer_->setSingleShot(true);
    connect(repeatTimer_, &QTimer::timeout, this, &TFormSpectrumScan::nextScan);

    buildUi();
    if (TypeId() == 40) {
        auto l = Tables().lock();
        Tables().SpecBaseCells.clear();
    }
    // Captions and the run-time text table first: the memo reads the table.
    if (UseLanguageFile()) ApplyLanguage(this);
    refillMemo();
    resize(1000, 700);
}

TFormSpectrumScan::~TFormSpectrumScan() {
    repeatTimer_->stop();
    if (baseline_) baseline_->Release();
    if (exam_) exam_->Release();
}

void TFormSpectrumScan::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    toolBar_ = buildToolBar();
    layout->addWidget(toolBar_);

    auto* split = new QSplitter(Qt::Vertical, this);
    graphPages_ = new QTabWidget(split);
    graphPages_->setObjectName(QStringLiteral("pcGraph"));
    overlayPlot_ = new TSpectrumPlot(graphPages_);
    overlayPlot_->setObjectName(QStringLiteral("plotOverlay"));
    overlayPlot_->addChannel(QStringLiteral("Channel0"), SpectrumSharedState().ChannelColor(0));
    const auto& prof = *ctx_.instrument->Profile;
    overlayPlot_->setXAxis(prof.WaveMin, prof.WaveMax - prof.WaveMin, QStringLiteral("Wavelength"));
    overlayPlot_->setYAxis(0, 4, QString());
    graphPages_->addTab(overlayPlot_, QStringLiteral("Data"));
    connect(overlayPlot_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (!overlayMenuEnabled_) return;
        UpdatePlotMenu();
        plotMenu_->popup(overlayPlot_->mapToGlobal(pos));
    });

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

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    status_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(status_);

    connect(graphPages_, &QTabWidget::currentChanged, this, &TFormSpectrumScan::graphPageChanged);
    connect(tablePages_, &QTabWidget::currentChanged, this, &TFormSpectrumScan::tablePageChanged);
    buildPlotMenu();
}

QToolBar* TFormSpectrumScan::buildToolBar() {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("tbSpectrum"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto add = [&](const char* name, const QString& text, auto fn) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    add("actStart", QStringLiteral("Start"), &TFormSpectrumScan::StartCommand);
    add("actStop", QStringLiteral("Stop"), &TFormSpectrumScan::StopCommand);
    add("actArithmetic", QStringLiteral("Arithmetic"), &TFormSpectrumScan::ArithmeticCommand);
    add("actParam", QStringLiteral("Param"), &TFormSpectrumScan::ParamCommand);
    add("actPeakPicking", QStringLiteral("Peak Picking"), &TFormSpectrumScan::PeakPickingCommand);
    add("actConversion", QStringLiteral("Spectrum Conversion"), &TFormSpectrumScan::ConversionCommand);
    QAction* cursor = add("actCursor", QStringLiteral("Cursor"), [this] {
        if (TSpectrumPlot* p = SelectedPlot()) {
            p->setCursorVisible(!p->cursorVisible());
            p->setFocus();
        }
    });
    cursor->setCheckable(false);

    auto menuButton = [&](const char* name, const QString& text, QMenu* menu) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setMenu(menu);
        b->setPopupMode(QToolButton::InstantPopup);
        bar->addWidget(b);
    };
    auto* data = new QMenu(this);
    auto item = [&](QMenu* m, const char* name, const QString& text, auto fn) {
        QAction* a = m->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    item(data, "actSave", QStringLiteral("Save..."), &TFormSpectrumScan::SaveCommand);
    item(data, "actLoad", QStringLiteral("Load..."), &TFormSpectrumScan::LoadCommand);
    item(data, "actExport", QStringLiteral("Export..."), &TFormSpectrumScan::ExportCommand);
    menuButton("tbData", QStringLiteral("Data"), data);
    auto* report = new QMenu(this);
    item(report, "actPrint", QStringLiteral("Print"), &TFormSpectrumScan::PrintCommand);
    item(report, "actPreview", QStringLiteral("Preview"), &TFormSpectrumScan::PreviewCommand);
    item(report, "actReportSettings", QStringLiteral("Settings..."), [this] {
        if (auto* main = qobject_cast<TFormMain*>(ctx_.mainWindow)) main->ReportEdit();
    });
    menuButton("tbReport", QStringLiteral("Report"), report);
    QAction* base = add("actBaseline", QStringLiteral("Baseline"), &TFormSpectrumScan::BaselineCommand);
    base->setVisible(TypeId() == 11);
    add("actGotoLambda", QStringLiteral("Goto Lambda"), &TFormSpectrumScan::GotoLambdaCommand);
    return bar;
}

void TFormSpectrumScan::buildPlotMenu() {
    plotMenu_ = new QMenu(this);
    auto item = [&](const char* name, const QString& text, auto fn) {
        QAction* a = plotMenu_->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    item("actZoomIn", QStringLiteral("Zoom In"), [this] { if (auto* p = SelectedPlot()) p->zoomIn(); });
    item("actZoomOut", QStringLiteral("Zoom Out"), [this] { if (auto* p = SelectedPlot()) p->zoomOut(); });
    QAction* select = item("actSelect", QStringLiteral("Select"), [this](bool on) {
        for (int i = 0; i < graphPages_->count(); ++i)
            if (auto* p = qobject_cast<TSpectrumPlot*>(graphPages_->widget(i))) p->setSelectMode(on);
    });
    select->setCheckable(true);
    item("actAutosize", QStringLiteral("Autosize"), [this] { if (auto* p = SelectedPlot()) p->autosize(); });
    item("actReset", QStringLiteral("Reset"), [this] {
        if (TSpectrumPage* page = Current(); page && !OverlaySelected()) {
            if (page->Param) page->ResetAxes();
            else page->SetAxesFrom(exam_->GetParam());
        }
    });
    item("actCustom", QStringLiteral("Custom..."), [this] {
        TSpectrumPlot* p = SelectedPlot();
        if (!p) return;
        const auto& prof = *ctx_.instrument->Profile;
        TFormCustomPlotAxis dlg(false, prof.WaveMin, prof.WaveMax, this);
        dlg.setRanges({p->xAxis->range().lower, p->xAxis->range().upper, p->yAxis->range().lower,
                       p->yAxis->range().upper});
        if (RunDialog(dlg) != QDialog::Accepted) return;
        const AxisRanges r = dlg.ranges();
        p->setXAxis(r.xFrom, r.xTo - r.xFrom, p->xAxis->label());
        p->setYAxis(r.yFrom, r.yTo - r.yFrom, p->yAxis->label());
    });
    item("actChannelColor", QStringLiteral("Channel Color"), &TFormSpectrumScan::ChannelColorCommand);
    QAction* overlay = item("actOverlay", QStringLiteral("Overlay"), &TFormSpectrumScan::OverlayCommand);
    overlay->setCheckable(true);
    item("actCopyPlot", QStringLiteral("Copy to clipboard"), [this] {
        if (auto* p = SelectedPlot()) p->copyToClipboard();
    });
    item("actSaveImage", QStringLiteral("Save as image format"), [this] {
        TSpectrumPlot* p = SelectedPlot();
        if (!p) return;
        const QString name = QFileDialog::getSaveFileName(this, QString(), QString(),
                                                          QStringLiteral("PNG image (*.png);;Bitmap (*.bmp);;JPEG image (*.jpg)"));
        if (!name.isEmpty() && !p->image().save(name)) ErrorBox(this, QStringLiteral("Cannot write %1.").arg(name));
    });
}

void TFormSpectrumScan::UpdatePlotMenu() {
    const bool overlayOnly = pages_.empty();
    const bool onOverlay = OverlaySelected();
    Action("actOverlay")->setEnabled(!overlayOnly && onOverlay);
    Action("actChannelColor")->setEnabled(overlayOnly || onOverlay);
    Action("actReset")->setEnabled(!onOverlay);
}

QAction* TFormSpectrumScan::Action(const QString& objectName) const { return findChild<QAction*>(objectName); }

// ------------------------------------------------------------------- pages

TSpectrumPage* TFormSpectrumScan::Page(int index) const {
    return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

TSpectrumPage* TFormSpectrumScan::OpenPage() {
    if (PageCount() >= kMaxPages) {
        InformationBox(this, QStringLiteral("No more pages: a window holds at most %1 spectra.").arg(kMaxPages));
        return nullptr;
    }
    const int index = PageCount();
    const QString caption = QStringLiteral("Data%1").arg(index + 1);
    auto* plot = new TSpectrumPlot(graphPages_);
    plot->setObjectName(QStringLiteral("plotPage%1").arg(index));
    auto* table = new ResultsGrid(tablePages_);
    table->setObjectName(QStringLiteral("gridPage%1").arg(index));
    auto* page = new TSpectrumPage(plot, table, caption, this);
    page->SetAxesFrom(exam_->GetParam());
    connect(plot, &QWidget::customContextMenuRequested, this, [this, plot](const QPoint& pos) {
        UpdatePlotMenu();
        plotMenu_->popup(plot->mapToGlobal(pos));
    });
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
    syncing_ = true;
    graphPages_->addTab(plot, caption);
    tablePages_->insertTab(index, table, caption);  // before "Peak Picking Data"
    syncing_ = false;
    SelectPage(index);
    return page;
}

void TFormSpectrumScan::SelectPage(int index) {
    if (!Page(index)) return;
    syncing_ = true;
    graphPages_->setCurrentIndex(index + 1);
    tablePages_->setCurrentIndex(index);
    syncing_ = false;
    currentPage_ = index;
}

bool TFormSpectrumScan::OverlaySelected() const { return graphPages_->currentIndex() == 0; }

TSpectrumPlot* TFormSpectrumScan::SelectedPlot() const {
    return qobject_cast<TSpectrumPlot*>(graphPages_->currentWidget());
}

void TFormSpectrumScan::SetPageCaption(int index, const QString& caption) {
    TSpectrumPage* p = Page(index);
    if (!p) return;
    p->SetCaption(caption);
    graphPages_->setTabText(index + 1, caption);
    tablePages_->setTabText(index, caption);
}

int TFormSpectrumScan::AddOverlayChannel(const QString& title) {
    const int index = overlayPlot_->channelCount();
    overlayPlot_->addChannel(title, SpectrumSharedState().ChannelColor(index), 3);
    overlayPlot_->legend->setVisible(true);
    overlayPlot_->replot(QCustomPlot::rpQueuedReplot);
    return index;
}

void TFormSpectrumScan::graphPageChanged(int index) {
    if (syncing_) return;
    if (Busy()) {
        // No page changes while the instrument runs.
        syncing_ = true;
        graphPages_->setCurrentIndex(graphPages_->count() - 1);
        syncing_ = false;
        return;
    }
    if (index <= 0) return;
    currentPage_ = index - 1;
    syncing_ = true;
    tablePages_->setCurrentIndex(index - 1);
    syncing_ = false;
}

void TFormSpectrumScan::tablePageChanged(int index) {
    if (syncing_) return;
    if (Busy()) {
        syncing_ = true;
        graphPages_->setCurrentIndex(graphPages_->count() - 1);
        tablePages_->setCurrentIndex(std::max(0, PageCount() - 1));
        syncing_ = false;
        return;
    }
    if (index < 0 || index >= PageCount()) return;  // "Peak Picking Data" leaves the plot page
    SelectPage(index);
}

// ------------------------------------------------------------------ status

QString TFormSpectrumScan::StatusText() const { return status_->text(); }
void TFormSpectrumScan::showStatus(const QString& text) { status_->setText(text); }
QString TFormSpectrumScan::MemoText() const { return memo_->toPlainText(); }
void TFormSpectrumScan::refillMemo() { memo_->setPlainText(SpectrumParamMemo(exam_->GetParam())); }

bool TFormSpectrumScan::refuseWhenBusy() {
    if (!Busy()) return false;
    syncing_ = true;
    graphPages_->setCurrentIndex(graphPages_->count() - 1);
    syncing_ = false;
    return true;
}

void TFormSpectrumScan::saveSettings() {
    if (!ctx_.settings) return;
    SpectrumSettings(*ctx_.settings).Set(exam_->GetParam());
    ctx_.settings->Save();
}

void TFormSpectrumScan::closeEvent(QCloseEvent* event) {
    const auto ask = [this](const QString& text) {
        if (MessageBoxRecording()) {
            WarningBox(this, text);
            return true;
        }
        return QMessageBox::question(this, UiText(QStringLiteral("M17"), QStringLiteral("Ask")), text, QMessageBox::Yes | QMessageBox::No) ==
               QMessageBox::Yes;
    };
    if (exam_->ExamState == esRunning || RepeatWaiting()) {
        if (!ask(UiText2(QStringLiteral("The instrument is running or low energy,Please restart the instrument and "
                                       "software ,Exit or not?"),
                                QStringLiteral("仪器正在运行或能量过低，请重新启动仪器和软件，是否退出?")))) {
            event->ignore();
            return;
        }
        repeatTimer_->stop();
        exam_->Stop();
    } else if (unsaved_ && !MessageBoxRecording()) {
        if (ask(UiText(QStringLiteral("M18"), QStringLiteral("Save the current data?")))) {
            event->ignore();
            return;
        }
    }
    if (baseline_) baseline_->Release();
    exam_->Release();
    event->accept();
}

}  // namespace absorbix
