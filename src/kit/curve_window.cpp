/*
 * Implements the curve window shared by the curve modes: its widgets, the list of pages kept in
 * step with PageSet's tabs, saving and loading pages, and the runs of a repeat series.
 * openCurvePage makes a page's plot and table, gets the page from the mode through createPage and
 * registers it, so pages_ index i and PageSet index i name the same page. A run starts in
 * startSeries and ends in endRun, which finishes the page and may auto-save it. For a series,
 * endRun leaves the instrument busy until SeriesTimer's nextScan calls nextSeriesRun on a new
 * page. overlayMenuEnabled_ is off from a run's start until the run or the series wait ends.
 */
#include "kit/curve_window.h"

#include <QAction>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>

#include "kit/file_chooser.h"
#include "kit/language_file.h"
#include "kit/measurement_plot.h"
#include "kit/message_box.h"
#include "kit/page_set.h"
#include "kit/plot_menu.h"
#include "kit/prompt_handler.h"
#include "kit/report.h"
#include "kit/results_grid.h"
#include "kit/run_owner.h"
#include "kit/run_progress.h"
#include "kit/series_timer.h"
#include "instrument/exam.h"
#include "instrument/instrument_manager.h"
#include "records/exam_point.h"
#include "records/print_param.h"
#include "records/text_table.h"

namespace absorbix {

TCurveWindow::TCurveWindow(const ModeWindowContext& ctx, const QString& objectName, const QString& title,
                           QWidget* parent)
    : TMeasurementWindow(ctx, objectName, title, parent) {
    series_ = new SeriesTimer(this);
    connect(series_, &SeriesTimer::nextScan, this, &TCurveWindow::nextSeriesRun);
}

void TCurveWindow::buildLayout(QToolBar* toolBar) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(toolBar);

    auto* split = new QSplitter(Qt::Vertical, this);
    graphPages_ = new QTabWidget(split);
    graphPages_->setObjectName(QStringLiteral("pcGraph"));
    // The overlay plot is the first graph tab and the peak table the first table tab; data pages
    // are added after them.
    overlayPlot_ = new TMeasurementPlot(graphPages_);
    overlayPlot_->setObjectName(QStringLiteral("plotOverlay"));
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
    // Asked each time PageSet needs it, so it sees the window's current state.
    pageSet_->setBusyCheck([this] { return Busy(); });
    pageSet_->enableEditing();
    connect(pageSet_, &PageSet::renameRequested, this, &TCurveWindow::RenamePage);
    connect(pageSet_, &PageSet::closeRequested, this, &TCurveWindow::ClosePage);
    buildPlotMenu();
    followCursor(overlayPlot_);
}

void TCurveWindow::buildPlotMenu() {
    PlotMenu::Hooks hooks;
    hooks.shown = [this] { return SelectedPlot(); };
    // Every plot tab, the overlay included.
    hooks.all = [this] {
        std::vector<TMeasurementPlot*> plots;
        for (int i = 0; i < graphPages_->count(); ++i)
            if (auto* p = qobject_cast<TMeasurementPlot*>(graphPages_->widget(i))) plots.push_back(p);
        return plots;
    };
    hooks.reset = [this] {
        // Axis reset applies to the current data page only, never to the overlay.
        if (TCurvePage* page = CurvePage(CurrentPage()); page && !OverlaySelected()) resetAxes(*page);
    };
    hooks.xLimits = [this](double& xMin, double& xMax) { plotXLimits(xMin, xMax); };
    hooks.modeItems = [this](QMenu* menu) { addPlotMenuItems(menu); };
    hooks.beforeShow = [this] { beforePlotMenu(); };
    plotMenu_ = new PlotMenu(this, std::move(hooks));
    // Page plots get the menu through attach in openCurvePage; the overlay's menu is gated here by
    // overlayMenuEnabled_.
    connect(overlayPlot_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (overlayMenuEnabled_) plotMenu_->popup(overlayPlot_, pos);
    });
}

// ------------------------------------------------------------------- pages

TCurvePage* TCurveWindow::CurvePage(int index) const {
    // nullptr for any index outside pages_, including -1.
    return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int TCurveWindow::CurrentPage() const { return pageSet_->current(); }

int TCurveWindow::PageIndexOf(const TCurvePage* page) const {
    const auto it = std::find(pages_.begin(), pages_.end(), page);
    return it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin());
}

TCurvePage* TCurveWindow::openCurvePage() {
    // When PageSet refuses a new page, nullptr is returned and nothing is created.
    if (pageSet_->refuseWhenFull()) return nullptr;
    const int index = PageCount();
    // Captions count from 1: the page at index 2 gets DataPageCaption(3).
    const QString caption = DataPageCaption(index + 1);
    auto* plot = new TMeasurementPlot(graphPages_);
    plot->setObjectName(QStringLiteral("plotPage%1").arg(index));
    auto* table = new ResultsGrid(tablePages_);
    table->setObjectName(QStringLiteral("gridPage%1").arg(index));
    TCurvePage* page = createPage(plot, table, caption);
    plotMenu_->attach(plot);
    followCursor(plot);
    // Appended before PageSet adds the tabs, keeping pages_ in PageSet's order.
    pages_.push_back(page);
    pageSet_->add(plot, table, caption);
    return page;
}

TCurvePage* TCurveWindow::pageToFill() {
    // An empty last page is reused instead of opening another; a last page holding rows, queued
    // ones included, leads to a new page.
    if (PageCount() == 0 || CurvePage(PageCount() - 1)->HoldsData()) return openCurvePage();
    SelectPage(PageCount() - 1);
    return CurvePage(CurrentPage());
}

void TCurveWindow::SelectPage(int index) { pageSet_->select(index); }

bool TCurveWindow::OverlaySelected() const { return pageSet_->fixedPlotTabShown(); }

TMeasurementPlot* TCurveWindow::SelectedPlot() const {
    return qobject_cast<TMeasurementPlot*>(graphPages_->currentWidget());
}

void TCurveWindow::SetPageCaption(int index, const QString& caption) {
    TCurvePage* p = CurvePage(index);
    if (!p) return;
    p->SetCaption(caption);
    pageSet_->setCaption(index, caption);
}

void TCurveWindow::RenamePage(int index) {
    TCurvePage* page = CurvePage(index);
    if (!page || refuseWhenBusy()) return;
    QInputDialog dlg(this);
    dlg.setObjectName(QStringLiteral("dlgRenamePage"));
    dlg.setWindowTitle(UiText2(QStringLiteral("Rename Page"), QStringLiteral("页面重命名")));
    dlg.setLabelText(UiText2(QStringLiteral("Page name:"), QStringLiteral("页面名称:")));
    dlg.setTextValue(page->Caption());
    if (RunDialog(dlg) != QDialog::Accepted) return;
    const QString caption = dlg.textValue().trimmed();
    // A blank or whitespace-only name keeps the old caption.
    if (!caption.isEmpty()) SetPageCaption(index, caption);
}

bool TCurveWindow::ClosePage(int index) {
    TCurvePage* page = CurvePage(index);
    if (!page || refuseWhenBusy()) return false;
    // Only unsaved pages with data ask; Cancel, an empty file choice or a failed write keeps the
    // page open.
    if (page->Unsaved && page->HoldsData()) {
        const Answer a = AskQuestion(
            this, QString(), UiText(QStringLiteral("M18"), QStringLiteral("Save the current data?")) + "\n\n" + page->Caption(),
            {Answer::Save, Answer::Discard, Answer::Cancel}, Answer::Discard);
        if (a == Answer::Cancel) return false;
        if (a == Answer::Save) {
            const QString name = ChooseSaveFile(this, DataFolderPath(), dataFileFilter());
            if (name.isEmpty() || !writePage(*page, name)) return false;
        }
    }
    // The tabs go first, then the entry, then the mode hears the old index; the page owns neither
    // widget, so the window deletes plot and table before the page.
    pageSet_->remove(index);
    pages_.erase(pages_.begin() + index);
    pageRemoved(index);
    delete page->Plot;
    delete page->Table;
    delete page;
    return true;
}

int TCurveWindow::AddOverlayChannel(const QString& title) {
    // The new channel's index is the count before adding, which also picks its colour.
    const int index = overlayPlot_->channelCount();
    overlayPlot_->addChannel(title, channelColor(index), 3);
    overlayPlot_->legend->setVisible(true);
    overlayPlot_->replot(QCustomPlot::rpQueuedReplot);
    return index;
}

void TCurveWindow::GotoLambdaCommand() {
    if (StatusRefused()) return;
    // The callback is optional; the status turns ready only when it reports success.
    if (Context().gotoWavelength && Context().gotoWavelength(this)) Instrument().setStatus(isReady);
}

QString TCurveWindow::MemoText() const { return memo_->toPlainText(); }

void TCurveWindow::onRefusedWhileBusy() { pageSet_->showLastPlot(); }

// ------------------------------------------------------------------- files

void TCurveWindow::SaveCommand() {
    if (refuseWhenBusy()) return;
    TCurvePage* page = CurvePage(CurrentPage());
    if (OverlaySelected() || !page) {
        InformationBox(this, selectPageText());
        return;
    }
    if (!maySave(*page)) return;
    const QString name = ChooseSaveFile(this, DataFolderPath(), dataFileFilter());
    if (!name.isEmpty()) SavePageTo(name);
}

bool TCurveWindow::SavePageTo(const QString& fileName) {
    TCurvePage* page = CurvePage(CurrentPage());
    if (OverlaySelected() || !page) {
        InformationBox(this, selectPageText());
        return false;
    }
    return writePage(*page, fileName);
}

bool TCurveWindow::writePage(TCurvePage& page, const QString& fileName) {
    // The name actually written comes from dataFileName and is used for the caption, the header
    // cell and NoteDataFile.
    const QString name = dataFileName(fileName);
    // Queued rows go into the grid first so the table is complete when the page is written.
    page.FlushRows();
    try {
        writeRecord(page, name);
    } catch (const std::exception& e) {
        ErrorBox(this, QStringLiteral("Cannot write %1: %2").arg(name, QString::fromLocal8Bit(e.what())));
        return false;
    }
    // The caption becomes the base name: scan.2.dat gives scan.2.
    SetPageCaption(PageIndexOf(&page), QFileInfo(name).completeBaseName());
    // The merged top header cell shows the file name in place of Result.
    page.Table->setCellText(0, 0, name);
    page.Unsaved = false;
    NoteDataFile(name);
    return true;
}

QStringList TCurveWindow::UnsavedPages() const {
    QStringList captions;
    for (const TCurvePage* page : pages_)
        if (page->Unsaved && page->HoldsData()) captions << page->Caption();
    return captions;
}

bool TCurveWindow::SaveUnsavedPages() {
    for (TCurvePage* page : pages_) {
        if (!page->Unsaved || !page->HoldsData()) continue;
        // Each page is shown before its dialog; the first cancel or failure stops the loop, and
        // pages saved before it stay saved.
        SelectPage(PageIndexOf(page));
        const QString name = ChooseSaveFile(this, DataFolderPath(), dataFileFilter());
        if (name.isEmpty() || !writePage(*page, name)) return false;
    }
    return true;
}

void TCurveWindow::LoadCommand() {
    if (refuseWhenBusy()) return;
    const QString name = ChooseOpenFile(this, DataFolderPath(), dataFileFilter());
    if (!name.isEmpty()) LoadFile(name);
}

bool TCurveWindow::CurrentExportDocument(TExportDocument& doc) {
    TCurvePage* page = CurvePage(CurrentPage());
    if (OverlaySelected() || !page) {
        InformationBox(this, selectPageText());
        return false;
    }
    // The table gets every queued row before the export is built.
    page->FlushRows();
    doc = exportDocument(*page);
    return true;
}

// ------------------------------------------------------------------ series

bool TCurveWindow::RepeatWaiting() const { return series_->waiting(); }

bool TCurveWindow::startSeries(RunOwner& run, const TRepeatSeries& series) {
    // pageToFill may reuse an empty last page; the result is false when no page can be opened.
    TCurvePage* page = pageToFill();
    if (!page) return false;
    startRunPage(*page);
    if (runSettings().overlay) AddOverlayChannel(page->Caption());
    series_->begin(series);
    overlayMenuEnabled_ = false;
    progress()->begin();
    // On a failed start the menu and progress are put back, but the page stays started and any
    // overlay channel added above stays.
    if (run.startOrRestart()) return true;
    overlayMenuEnabled_ = true;
    progress()->cancel();
    Prompts().startFailed(*run.exam());
    return false;
}

TCurvePage* TCurveWindow::openRunPage() {
    TCurvePage* page = openCurvePage();
    if (page) startRunPage(*page);
    return page;
}

void TCurveWindow::finishRunPage() {
    TCurvePage* page = CurvePage(CurrentPage());
    if (!page) return;
    page->Unsaved = true;  // until it is saved, automatically or by hand
    completeRunPage(*page);
    page->FlushRows();
}

void TCurveWindow::endRun() {
    TExam& run = measuringRun();
    // The run's points are saved before the page is finished and flushed.
    run.Data->SavePoints();
    finishRunPage();
    run.SetRunOption(0);
    // The run leaves the instrument connected; it is ready for the next one.
    if (Instrument().status() != isOffline) Instrument().setStatus(isReady);
    bool go = true;
    // A failed auto-save cancels the next series run, but settings are still saved.
    if (runSettings().autoSave) go = autoSavePage();
    saveSettings();
    if (go) repeatOrFinish();
    // While a series waits for its next scan, the overlay menu stays off.
    if (!RepeatWaiting()) overlayMenuEnabled_ = true;
}

bool TCurveWindow::autoSavePage() {
    TCurvePage* page = CurvePage(CurrentPage());
    if (!page) return false;
    const RunSettings s = runSettings();
    // Pages are numbered in the names, so every cell of every run has its own.
    return writePage(*page, TRepeatSeries::FileName(s.fileName, CurrentPage() + 1, series_->series().IsSeries(), s.fileType));
}

void TCurveWindow::repeatOrFinish() {
    // A one-time scan, or a series whose scanEnded() is false, ends here with the completion box;
    // otherwise the series waits for nextScan.
    if (series_->series().ScanMode() == TRepeatSeries::kOnce || !series_->scanEnded()) {
        InformationBox(this, UiText2(QStringLiteral("Scan complete!"), QStringLiteral("扫描完成!")));
        return;
    }
    measuringRun().SetRunOption(0);
    // The series holds the instrument during the wait.
    Instrument().setStatus(isBusy);
    overlayMenuEnabled_ = false;
}

void TCurveWindow::nextSeriesRun() {
    // The instrument leaves the busy state the wait put it in before the next run starts.
    Instrument().setStatus(isReady);
    beforeSeriesRun();
    // Each series run gets a new page rather than reusing one; when none can be opened, the series
    // stops here with the menu re-enabled.
    TCurvePage* page = openRunPage();
    if (!page) {
        overlayMenuEnabled_ = true;
        return;
    }
    if (runSettings().overlay) AddOverlayChannel(page->Caption());
    progress()->begin();
    TExam& run = measuringRun();
    // A failed restart is undone as in startSeries.
    if (!run.Restart()) {
        overlayMenuEnabled_ = true;
        progress()->cancel();
        Prompts().startFailed(run);
    }
}

void TCurveWindow::handleSideRunMessage(RunOwner& run, const ExamMessage& m, const std::function<void()>& done,
                                        const std::function<void(const ExamMessage&)>& other) {
    // A message held while a question is open comes back later through this lambda with the same
    // callbacks; run is captured by reference, so it must still exist then.
    if (holdWhileAsking(m, [this, &run, done, other](const ExamMessage& held) {
            handleSideRunMessage(run, held, done, other);
        }))
        return;
    // Progress is tracked only while run holds an exam.
    if (run) trackProgress(m, *run.exam());
    // Prompts see the message first; the switch runs only for messages they leave, and always when
    // run is empty.
    if (!run || !Prompts().handle(m, *run.exam())) {
        switch (m.id) {
        case WM_ZEROING_DONE:
        case WM_EXAM_DONE: done(); break;
        case WM_EXAM_LINK_LOST:
            // The run is released before the link-lost prompt is shown.
            run.release();
            Prompts().linkLost(m);
            break;
        default:
            if (other) other(m);
            break;
        }
    }
    // Emitted for every message that is not held, whichever branch took it.
    emit messageHandled(m.id);
}

void TCurveWindow::overlayPoint(double x, double y) {
    // Points go to the newest overlay channel, and only when there are at least two channels.
    if (runSettings().overlay && overlayPlot_->channelCount() > 1)
        overlayPlot_->addPoint(overlayPlot_->channelCount() - 1, x, y);
}

void TCurveWindow::afterStop(bool keepPage) {
    Prompts().closeWaitBoxes();
    overlayMenuEnabled_ = true;
    // A kept page stops here with its data; otherwise the current page and the newest overlay
    // channel are emptied.
    if (keepPage) return;
    if (TCurvePage* page = CurvePage(CurrentPage())) page->Clear();
    if (runSettings().overlay && overlayPlot_->channelCount() > 1)
        overlayPlot_->clearChannel(overlayPlot_->channelCount() - 1);
    showStatus(QString());
}

void TCurveWindow::fillCurveReport(TReport& report, const CurveReport& r) {
    if (!r.sample.isEmpty()) report.setValue(QStringLiteral("mmSample"), r.sample);
    if (!r.remarks.isEmpty()) report.setValue(QStringLiteral("mmRemarks"), r.remarks);
    const QString mode = QString::fromLatin1(DataModeName(r.resultType));
    report.setValue(QStringLiteral("mmDataMode"), mode);
    static const char* speeds[] = {"Fast", "Middle", "Slow"};
    // scanSpeed % 3 picks the name, so 4 gives Middle.
    report.setValue(QStringLiteral("mmScanSpeed"), UiText(QStringList{"sfast", "sMiddle", "sSlow"}[r.scanSpeed % 3],
                                                          QString::fromLatin1(speeds[r.scanSpeed % 3])));
    report.setValue(QStringLiteral("mmMeasureTime"), r.measuredAt);
    report.setValue(QStringLiteral("mmParam"), r.memo);
    SetReportPlot(report, r.plot);
    std::vector<QStringList> lines{{UiText(QStringLiteral("sNo"), QStringLiteral("Index")), r.xTitle, mode,
                                    UiText(QStringLiteral("sPorV"), QStringLiteral("Peak/Valley"))}};
    for (const CurveReport::Mark& m : r.marks)
        lines.push_back({QString::number(lines.size()), m.x, m.y, m.peak ? QStringLiteral("P") : QStringLiteral("V")});
    TextTable rows(static_cast<int>(lines.size()), 4);
    for (size_t i = 0; i < lines.size(); ++i)
        for (int c = 0; c < 4; ++c) rows.SetCell(static_cast<int>(i), c, lines[i][c]);
    // anyPeak is true when at least one mark follows the header line; without marks the four
    // mmCell items are hidden and setRows gets 1 instead of 0.
    const bool anyPeak = lines.size() > 1;
    for (int i = 1; i <= 4; ++i) report.setVisible(QStringLiteral("mmCell%1").arg(i), anyPeak);
    report.setRows(rows, anyPeak ? 0 : 1);
}

QString TCurveWindow::operatorName() const {
    // Empty when the context has no print parameters.
    return Context().printParam ? Context().printParam->Operator : QString();
}

}  // namespace absorbix
