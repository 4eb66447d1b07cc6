/*
 * Runs the acidity measurement window, where each page pairs a TAcidityRecord with a results grid,
 * and one shared plot shows the current page's (acidity, value) pairs plus a fitted curve once
 * "Curve" succeeds. curveDrawn_ holds one flag per page and is pushed in addRecord alongside the
 * record. Changing a page's samples or acidities clears the flag (cell edit, new readings, delete,
 * or parameters applied to an empty page), so the curve only reappears when the user asks for it
 * again. StartCommand runs on the newest page, which measuring_ remembers; readings arrive through
 * appendReading and readingsAdded. runEnded stamps the parameters and end time on that page and
 * saves it when SaveMode is 0.
 */
#include "modes/acidity/window/form_acidity_scan.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <cmath>

#include "kit/language_file.h"
#include "kit/measurement_plot.h"
#include "kit/message_box.h"
#include "kit/page_set.h"
#include "kit/plot_menu.h"
#include "kit/prompt_handler.h"
#include "kit/report.h"
#include "kit/results_grid.h"
#include "kit/run_progress.h"
#include "kit/series_timer.h"
#include "modes/acidity/acidity_export.h"
#include "modes/acidity/acidity_journal.h"
#include "modes/acidity/acidity_record_file.h"
#include "modes/acidity/acidity_table.h"
#include "modes/acidity/window/form_acidity_param.h"
#include "records/file_error.h"
#include "records/repeat_series.h"
#include "records/result_format.h"

namespace absorbix {

namespace {

// The plot's axes as a page starts: acidity 0 to 16, values 0 to 1.
constexpr double kAcidityAxisSpan = 16.0;
constexpr double kValueAxisSpan = 1.0;

// Column captions handed to AcidityTable; the three wave captions follow the order main, base 1,
// base 2.
TAcidityCaptions Captions() {
    TAcidityCaptions c;
    c.Number = UiText(QStringLiteral("sNo"), QStringLiteral("NO."));
    c.Index = UiText(QStringLiteral("sSampleCellIndex"), QStringLiteral("Index"));
    c.Abs = UiText(QStringLiteral("sXiguangdu"), QStringLiteral("Abs"));
    c.Waves = QStringList{UiText(QStringLiteral("sWave"), QStringLiteral("WL(nm)")),
                          UiText(QStringLiteral("sWave1"), QStringLiteral("B WL1(nm)")),
                          UiText(QStringLiteral("sWave2"), QStringLiteral("B WL2(nm)"))};
    return c;
}

// Shared by refresh and BuildReport, so the grid and the report print the same rows; the bounds
// check keeps an empty table, or a header row narrower than the acidity column, from being
// indexed.
std::vector<QStringList> TableRows(const TAcidityRecord& r) {
    std::vector<QStringList> rows = AcidityTable(r, Captions());
    // Over "PH" the word for acidity, in the language file's interface.
    if (UseLanguageFile() && !rows.empty() && rows[0].size() > TFormAcidityScan::acAcidity)
        rows[0][TFormAcidityScan::acAcidity] = QStringLiteral("酸度");
    return rows;
}

// Serves as both the x quantity and the x-axis label in resetAxes.
QString AxisTitle(const TAcidityParam& p) {
    return UiText2(QStringLiteral("Conc. ") + UnitText(p.ConcUnit), QStringLiteral("酸度(PH)"));
}

// Pages whose readings mean the same: the same wavelengths, method,
// formula, data mode and decimals.
bool SameAcidityPage(const TAcidityParam& a, const TAcidityParam& b) {
    // ResultType and ResultDecimal are part of the match, so even switching the data mode or the
    // decimal count makes StartCommand open a new page once the newest page holds points.
    return a.Waves == b.Waves && a.Formulas == b.Formulas && a.ExamMethod == b.ExamMethod &&
           a.ResultType == b.ResultType && a.ResultDecimal == b.ResultDecimal;
}

// None, and any fault not listed, yields an empty string.
QString FitFaultText(TAcidityFitFault fault) {
    switch (fault) {
    case TAcidityFitFault::RepeatedAcidity:
        return UiText2(AcidityFitFaultText(fault), QStringLiteral("有重复点或者酸度为零的值，不能绘制曲线！"));
    case TAcidityFitFault::NotFinite:
        return UiText2(AcidityFitFaultText(fault), QStringLiteral("曲线无法用有限的数值计算，请减少数据点！"));
    case TAcidityFitFault::NoPairs:
        return UiText2(AcidityFitFaultText(fault), QStringLiteral("没有可以绘制曲线的数据！"));
    case TAcidityFitFault::NotANumber:
        return UiText2(AcidityFitFaultText(fault), QStringLiteral("酸度值或吸光度值不是数字！"));
    case TAcidityFitFault::None: break;
    }
    return {};
}

}  // namespace

// The exam exists before anything else, because the toolbar, the pages and ApplyParam all read its
// parameters.
TFormAcidityScan::TFormAcidityScan(const ModeWindowContext& context, QWidget* parent)
    : TTableWindowOf(context, QStringLiteral("FormAcidityScan"), QStringLiteral("Acidity Measurement"), kMaxPages,
                     parent) {
    run_.create<TAcidityExam>(this, port_, Context().instrument, this, &TFormAcidityScan::handleRunMessage,
                              ProgramFolderPath());
    // Forcing the reference is repeated whenever the wavelengths change (ApplyParam) or a file is
    // loaded, and runEnded clears it.
    Exam().SetForceReference(true);
    // Later runs of a repeat series are started by the timer with beginRun(0); only the first, in
    // StartCommand, passes 1.
    connect(series_, &SeriesTimer::nextScan, this, [this] { beginRun(0); });

    plot_ = new TMeasurementPlot(this);
    plot_->setObjectName(QStringLiteral("ipltAcidity"));
    plot_->addMarkerChannel(QStringLiteral("Pairs"), QColor(Qt::blue), 7);
    plot_->addChannel(QStringLiteral("Curve"), QColor(Qt::red));
    plot_->setMinimumWidth(380);
    PlotMenu::Hooks hooks;
    hooks.shown = [this] { return plot_; };
    hooks.all = [this] { return std::vector<TMeasurementPlot*>{plot_}; };
    // resetAxes empties both channels, so the reset hook must redraw the page's pairs and curve
    // afterwards.
    hooks.reset = [this] {
        resetAxes(CurrentPage());
        drawPlot(CurrentPage());
    };
    (new PlotMenu(this, std::move(hooks)))->attach(plot_);

    buildTables(buildToolBar(), kHeaderRows, plot_);
    // One plot serves every page, so switching tabs redraws it from the newly shown page's record.
    connect(pages_, &PageSet::currentChanged, this, [this](int page) { drawPlot(page); });
    if (UseLanguageFile()) ApplyLanguage(this);
    // OpenPage must come first: it creates the first record and its curveDrawn_ flag, and
    // resetAxes(0) returns early when no page exists.
    OpenPage();
    resetAxes(0);
    resize(980, 560);
}

TFormAcidityScan::~TFormAcidityScan() {
    // The series timer is stopped before the runs are released, so that nextScan does not call
    // beginRun during teardown.
    series_->stop();
    ReleaseRuns();
}

void TFormAcidityScan::ReleaseRuns() {
    releaseZeroing();
    if (run_) run_->Release();
}

QToolBar* TFormAcidityScan::buildToolBar() {
    QToolBar* bar = buildRunToolBar(QStringLiteral("tbAcidity"), QStringLiteral("Goto λ"));
    addAction(bar, "actCurve", QStringLiteral("Curve"), [this] { CurveCommand(); });
    return bar;
}

QString TFormAcidityScan::dataFileFilter() const {
    return UiText2(QStringLiteral("Acidity measurement data files (*.adt)"), QStringLiteral("酸度测量数据文件(*.adt)"));
}

// -------------------------------------------------------------------- pages

void TFormAcidityScan::addRecord(const QString& caption) {
    // A new page takes the exam's current parameters and starts without a curve; curveDrawn_ grows
    // in step with records_, so both share one page index.
    TAcidityRecord record;
    record.Param = Exam().GetParam();
    record.Caption = caption;
    records_.push_back(record);
    curveDrawn_.push_back(false);
}

void TFormAcidityScan::gridCreated(int, ResultsGrid* grid) {
    // The grid is captured so that onCellChanged can find which page was edited. The Delete action
    // goes in front of the menu's first action, or at the end when the menu is empty.
    connect(grid, &QTableWidget::cellChanged, this, [this, grid](int row, int column) { onCellChanged(grid, row, column); });
    QMenu* menu = grid->contextMenu();
    QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().front();
    auto* del = new QAction(UiText2(QStringLiteral("Delete"), QStringLiteral("删除")), menu);
    del->setObjectName(QStringLiteral("actDelete"));
    connect(del, &QAction::triggered, this, [this] { DeleteCommand(); });
    menu->insertAction(first, del);
}

void TFormAcidityScan::refresh(int page) {
    if (page < 0 || page >= PageCount()) return;
    ResultsGrid* grid = Grid(page);
    // While filling_ is set, onCellChanged ignores the cellChanged signals that FillGrid itself
    // emits.
    filling_ = true;
    const std::vector<QStringList> rows = TableRows(Record(page));
    FillGrid(grid, rows, kHeaderRows);
    // Only the acidity of a measured sample is typed; everything else is
    // what the instrument read or what follows from it.
    for (int r = kHeaderRows; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->setCellReadOnly(r, c, !(c == acAcidity && r < static_cast<int>(rows.size())));
    filling_ = false;
    // Only the visible page redraws the plot; any other page is drawn when it becomes current.
    if (page == CurrentPage()) drawPlot(page);
}

// The newest page is reused while it holds no data. Otherwise a new page is opened, and the result
// is false only when OpenPage reports failure with a negative index.
bool TFormAcidityScan::openPageForNewCorrection() { return !pageHoldsData(newestPage()) || OpenPage() >= 0; }

// Empty text clears the sample's acidity. Other text is parsed first in the C locale, then in the
// user's locale, so "7.5" always works, and "7,5" works where the comma is the decimal sign.
void TFormAcidityScan::onCellChanged(ResultsGrid* grid, int row, int column) {
    if (filling_ || column != acAcidity || row < kHeaderRows) return;
    for (int page = 0; page < PageCount(); ++page) {
        if (Grid(page) != grid) continue;
        const int sample = row - kHeaderRows;
        // Rows past the last sample are ignored; refresh leaves them read-only anyway.
        if (sample >= Record(page).SampleCount()) return;
        const QString text = grid->cellText(row, column).trimmed();
        std::optional<double> value;
        if (!text.isEmpty()) {
            bool ok = false;
            double v = QLocale::c().toDouble(text, &ok);
            if (!ok) v = QLocale().toDouble(text, &ok);
            // Text that parses to infinity or NaN is rejected like non-numeric text. refresh then
            // puts the stored value back into the cell.
            if (!ok || !std::isfinite(v)) {
                InformationBox(this, UiText2(QStringLiteral("The acidity must be a number!"), QStringLiteral("酸度值必须是数字！")));
                refresh(page);
                return;
            }
            value = v;
        }
        TAcidityRecord& r = record(page);
        // Retyping the same value, for example "7" over 7, changes nothing: the curve stays and
        // the page is not marked unsaved.
        if (r.AcidityOf(sample) == value) return;
        r.SetAcidity(sample, value);
        // The drawn curve no longer goes through the pairs.
        curveDrawn_[static_cast<size_t>(page)] = false;
        markUnsaved(page);
        refresh(page);
        return;
    }
}

// Writing into the cell goes through the same cellChanged path, so the text is validated and
// stored exactly as if the user had typed it.
void TFormAcidityScan::TypeAcidity(int sample, const QString& text) {
    const int page = CurrentPage();
    if (page < 0) return;
    Grid(page)->setCellText(kHeaderRows + sample, acAcidity, text);
}

// --------------------------------------------------------------------- plot

void TFormAcidityScan::resetAxes(int page) {
    if (page < 0 || page >= PageCount()) return;
    const TAcidityParam& p = Record(page).Param;
    // The x axis always opens at 0 to 16 and the y axis at 0 to 1, whatever data the page holds.
    plot_->setXQuantity({AxisTitle(p), 2, {}});
    plot_->setXAxis(0, kAcidityAxisSpan, AxisTitle(p));
    plot_->setYAxis(0, kValueAxisSpan, QStringLiteral("Abs"));
    // Decimals outside 2 to 5 are pulled in: a ResultDecimal of 1 shows 2, and a ResultDecimal of
    // 7 shows 5.
    plot_->setYDecimals(std::clamp<int>(p.ResultDecimal, 2, 5));
    plot_->clearChannel(kPairChannel);
    plot_->clearChannel(kCurveChannel);
    plot_->replot();
}

// Both channels are cleared and refilled, so the plot never mixes pages; a page index out of range
// leaves an empty plot.
void TFormAcidityScan::drawPlot(int page) {
    plot_->clearChannel(kPairChannel);
    plot_->clearChannel(kCurveChannel);
    if (page >= 0 && page < PageCount()) {
        for (const auto& [x, y] : Record(page).Pairs()) plot_->addPoint(kPairChannel, x, y);
        if (const auto curve = DrawnCurve(page)) {
            // The curve is sampled from the axis's lower end across its current width, so after
            // zooming it covers exactly the visible x range.
            const QCPRange x = plot_->xAxis->range();
            for (const auto& [cx, cy] : AcidityCurvePoints(*curve, x.lower, x.size(), Record(page).Param.ZeroInsert))
                plot_->addPoint(kCurveChannel, cx, cy, false);
        }
    }
    plot_->replot();
}

// The curve is refitted from the pairs on each call rather than stored, so the set flag and a
// successful fit are both needed.
std::optional<TAcidityCurve> TFormAcidityScan::DrawnCurve(int page) const {
    if (page < 0 || page >= PageCount() || !curveDrawn_[static_cast<size_t>(page)]) return std::nullopt;
    TAcidityCurve curve = FitAcidityCurve(Record(page).Pairs());
    if (!curve.ok()) return std::nullopt;
    return curve;
}

bool TFormAcidityScan::CurveCommand() {
    if (refuseWhenBusy()) return false;
    const int page = CurrentPage();
    if (page < 0) return false;
    // An acidity still being typed counts: leaving its editor commits it.
    if (QWidget* editor = QApplication::focusWidget(); editor && Grid(page)->isAncestorOf(editor)) editor->clearFocus();
    const TAcidityRecord& r = Record(page);
    bool complete = r.SampleCount() > 0;
    // Each sample needs both an acidity and a formula value, and a page with no samples counts as
    // incomplete.
    for (int s = 0; s < r.SampleCount(); ++s) complete &= r.AcidityOf(s) && r.FormulaValue(s);
    if (!complete) {
        InformationBox(this, UiText2(QStringLiteral("Please enter the acidity values!"), QStringLiteral("请输入酸度值！")));
        return false;
    }
    // One pair makes a curve only as the level line from the origin.
    if (!r.Param.ZeroInsert && r.SampleCount() < 2) return false;
    const TAcidityCurve curve = FitAcidityCurve(r.Pairs());
    if (!curve.ok()) {
        // On a failed fit the flag is cleared and the plot redrawn, so an earlier curve does not
        // stay on screen next to the error.
        curveDrawn_[static_cast<size_t>(page)] = false;
        drawPlot(page);
        ErrorBox(this, FitFaultText(curve.Fault));
        return false;
    }
    curveDrawn_[static_cast<size_t>(page)] = true;
    drawPlot(page);
    return true;
}

// --------------------------------------------------------------- parameters

void TFormAcidityScan::ParamCommand() {
    if (refuseWhenBusy()) return;
    // Without an instrument profile the dialog cannot be built, so the command does nothing.
    if (!Context().instrument->Profile) return;
    TFormAcidityParam dlg(*Context().instrument->Profile, Exam().GetParam(), this);
    if (RunDialog(dlg) != QDialog::Accepted) return;
    ApplyParam(dlg.param());
}

void TFormAcidityScan::ApplyParam(const TAcidityParam& p) {
    // The comparison uses the newest page's parameters rather than the exam's, so the reference is
    // forced whenever the new wavelengths differ from those that page was measured with.
    const TAcidityParam before = Record(newestPage()).Param;
    Exam().SetParam(p);
    // Readings with other parameters go to a page of their own.
    if (pageHoldsData(newestPage())) {
        // If OpenPage fails, the exam already measures with p but the pages stay unchanged.
        if (OpenPage() < 0) return;
    } else {
        record(newestPage()).Param = p;
        curveDrawn_[static_cast<size_t>(newestPage())] = false;
    }
    if (before.Waves != p.Waves) Exam().SetForceReference(true);
    SelectPage(newestPage());
    refresh(newestPage());
    resetAxes(newestPage());
    drawPlot(newestPage());
}

// --------------------------------------------------------------------- runs

void TFormAcidityScan::StartCommand() {
    if (StatusRefused()) return;
    TAcidityParam p = Exam().GetParam();
    const TAcidityParam before = p;
    // chooseCells may edit p.SampleCells and the exam's parameters; on cancel the exam gets back
    // what it had before.
    if (!chooseCells(p.SampleCells)) {
        Exam().SetParam(before);
        return;
    }
    // Runs fill the page opened last.
    const TAcidityRecord& newest = Record(newestPage());
    if (!newest.Points.empty() && !SameAcidityPage(newest.Param, p) && OpenPage() < 0) return;
    Exam().SetParam(p);
    measuring_ = newestPage();
    SelectPage(measuring_);
    record(measuring_).Param = p;
    // ScanMode 1 runs a counted series of ReapeatTimes runs, TimeInterval apart; any other value
    // runs once.
    series_->begin(TRepeatSeries(p.ScanMode == 1 ? TRepeatSeries::kCounted : TRepeatSeries::kOnce, p.ReapeatTimes,
                                 p.TimeInterval));
    // The status line changes only when the first run actually starts.
    if (beginRun(1)) showStatus(UiText2(QStringLiteral("Measuring..."), QStringLiteral("正在测量...")));
}

void TFormAcidityScan::appendReading(int page, const TExamPoint& point) { record(page).Points.push_back(point); }

void TFormAcidityScan::readingsAdded(int page) {
    // Every batch of new readings drops the curve, because the pairs have changed.
    curveDrawn_[static_cast<size_t>(page)] = false;
    markUnsaved(page);
    refresh(page);
}

void TFormAcidityScan::runEnded() {
    Prompts().closeWaitBoxes();
    if (measuring_ >= 0 && measuring_ < PageCount()) {
        TAcidityRecord& r = record(measuring_);
        // The exam's parameters are copied back so that the page records what the run actually
        // used. The end time is read while Data is locked.
        r.Param = Exam().GetParam();
        auto l = Exam().Data->lock();
        r.AcquiredAt = Exam().Data->EndTime;
    }
    Exam().SetForceReference(false);
    firstRun_ = false;
    const TAcidityParam& p = Exam().GetParam();
    // This only chooses between the two status texts.
    const bool seriesGoesOn = p.ScanMode == 1 && series_->scanEnded();
    refresh(measuring_);
    // SaveMode 0 saves the page just measured through autoSave.
    if (p.SaveMode == 0) autoSave();
    showStatus(seriesGoesOn ? UiText2(QStringLiteral("Waiting for the next run..."), QStringLiteral("等待下一次测量..."))
                            : UiText2(QStringLiteral("Measurement complete!"), QStringLiteral("测量完成!")));
}

void TFormAcidityScan::autoSave() {
    if (measuring_ < 0) return;
    // The file name comes from the parameters' AcidityFileName through TRepeatSeries::FileName,
    // with the acidity file type.
    SavePage(measuring_, TRepeatSeries::FileName(Exam().GetParam().AcidityFileName, 1, false, eftAcidity));
}

// --------------------------------------------------------------------- zero

void TFormAcidityScan::ZeroCommand() {
    if (StatusRefused()) return;
    startZeroing(Exam().GetParam().Waves, Exam().GetParam().SampleCells);
}

void TFormAcidityScan::onZeroingComplete(const std::vector<int>& cells) {
    TAcidityParam p = Exam().GetParam();
    // The cells reported by zeroing replace the sample cells, and SetParam passes them on to the
    // exam.
    p.SampleCells.assign(cells.begin(), cells.end());
    Exam().SetParam(p);
}

// -------------------------------------------------------------- table edits

void TFormAcidityScan::DeleteCommand() {
    const int page = CurrentPage();
    if (page < 0 || refuseWhenBusy()) return;
    ResultsGrid* grid = Grid(page);
    // The topmost selected row wins, otherwise the current row is used. For example, with rows 5
    // and 3 selected, row 3 is sample 1, since there are two header rows.
    int row = -1;
    for (QTableWidgetItem* item : grid->selectedItems())
        if (row < 0 || item->row() < row) row = item->row();
    if (row < 0) row = grid->currentRow();
    const int sample = row - kHeaderRows;
    if (sample < 0 || sample >= Record(page).SampleCount()) return;
    // No is the default answer, so dismissing the question keeps the data.
    if (AskQuestion(this, UiText(QStringLiteral("M17"), QStringLiteral("Ask")),
                    UiText(QStringLiteral("M16"), QStringLiteral("Do you really want to delete this data?")),
                    {Answer::Yes, Answer::No}, Answer::No) != Answer::Yes)
        return;
    record(page).RemoveSample(sample);
    curveDrawn_[static_cast<size_t>(page)] = false;
    markUnsaved(page);
    refresh(page);
}

// -------------------------------------------------------------------- files

void TFormAcidityScan::writeRecord(int page, const QString& fileName) const {
    const TAcidityRecord& r = Record(page);
    // A sample without an acidity cannot be followed by one with an acidity
    // in the file, and no value is made up for it.
    if (const int gap = r.AcidityGap(); gap >= 0)
        throw ExamFileError(fileName, UiText2(QStringLiteral("Sample %1 has no acidity value. Enter it before saving.")
                                                  .arg(gap + 1),
                                              QStringLiteral("第%1个样品没有酸度值，请输入后再保存。").arg(gap + 1)));
    SaveAcidityRecord(fileName, r);
}

TAcidityRecord TFormAcidityScan::loadRecord(const QString& fileName) const {
    return LoadAcidityRecord(fileName, ProgramFolderPath());
}

void TFormAcidityScan::recordLoaded(int page) {
    // The loaded method is the one the next run measures with.
    Exam().SetParam(Record(page).Param);
    Exam().SetForceReference(true);
    SelectPage(page);
    resetAxes(page);
    // The file's pairs come with their curve when one can be drawn.
    curveDrawn_[static_cast<size_t>(page)] = FitAcidityCurve(Record(page).Pairs()).ok() &&
                                              (Record(page).Param.ZeroInsert || Record(page).Pairs().size() > 1);
    drawPlot(page);
}

// The recovered record goes onto a page through placeRecovered, whose result is passed straight
// back.
bool TFormAcidityScan::RecoverRun(const TJournalContents& journal) { return placeRecovered(AcidityRecordFromJournal(journal)); }

std::optional<TExportDocument> TFormAcidityScan::exportDocument(int page) const {
    return AcidityExportDocument(Record(page), exportSource());
}

// ------------------------------------------------------------------- report

bool TFormAcidityScan::BuildReport(TReport& report) {
    // Returns false, leaving the report partly set, when the template fails to load or no page is
    // current.
    if (!LoadReportTemplate(report, QStringLiteral("quan_"))) return false;
    const int page = CurrentPage();
    if (page < 0) return false;
    const TAcidityRecord& r = Record(page);
    // ResultType 1 prints "T%"; every other value prints "Abs".
    report.setValue(QStringLiteral("mmDataMode"), r.Param.ResultType == 1 ? QStringLiteral("T%") : QStringLiteral("Abs"));
    report.setValue(QStringLiteral("mmMeasureTime"), r.AcquiredAt.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    report.setValue(QStringLiteral("mmScanSpeed"),
                    UiText(QStringList{"sfast", "sMiddle", "sSlow"}[r.Param.ScanSpeed % 3],
                           QStringList{"Fast", "Middle", "Slow"}[r.Param.ScanSpeed % 3]));
    report.setValue(QStringLiteral("Memo2"), QString());
    // mmKValues is set only while a curve is drawn on the page.
    if (const auto curve = DrawnCurve(page)) {
        QStringList k;
        for (size_t i = 0; i < curve->Coefficients.size(); ++i)
            k << QStringLiteral("K%1 = %2").arg(curve->Coefficients.size() - 1 - i).arg(curve->Coefficients[i], 0, 'g', 6);
        report.setValue(QStringLiteral("mmKValues"), k.join(QStringLiteral("    ")));
    }
    SetReportPlot(report, plot_);
    SetReportRows(report, TableRows(r));
    return true;
}

}  // namespace absorbix
