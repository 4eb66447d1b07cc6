/*
 * Runs quantitative measurements over several pages, each pairing a TQuantRecord in records_ with
 * the standards and unknowns grids and plots held at the same index in widgets_. Entries,
 * deletions, parameter changes and file loads edit the record first, then call refresh to rebuild
 * both grids and plots and useForRun to hand the page to the TQuantExam run. mode_ picks the side,
 * standard or unknown, that entries, runs and deletions act on. handleMessage copies the run's
 * page back into page measuring_; zeroing uses a separate TAutoZeroExam in zero_. unsaved_ lists
 * pages changed since their last data file.
 */
#include "modes/quant/window/form_quantitative_analysis.h"
#include "modes/quant/quant_export.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "instrument/auto_zero_exam.h"
#include "instrument/dialogs/form_cell.h"
#include "instrument/instrument_tables.h"
#include "instrument/workstation.h"
#include "kit/file_chooser.h"
#include "kit/language_file.h"
#include "kit/measurement_plot.h"
#include "kit/message_box.h"
#include "kit/page_set.h"
#include "kit/plot_menu.h"
#include "kit/prompt_handler.h"
#include "kit/report.h"
#include "kit/results_grid.h"
#include "kit/run_progress.h"
#include "kit/ui_memory.h"
#include "modes/quant/quant_journal.h"
#include "modes/quant/quant_record_file.h"
#include "modes/quant/quant_settings.h"
#include "modes/quant/quant_table.h"
#include "modes/quant/window/form_quant_exam_param.h"
#include "records/exam_file.h"
#include "records/file_error.h"
#include "records/result_format.h"
#include "records/sys_settings.h"

namespace absorbix {

namespace {

// Grid columns of QuantTable's rows are 0 number, 1 cell, 2 concentration and 3 absorbance; only
// columns 2 and 3 take entries.
constexpr int kConcColumn = 2;
constexpr int kAbsColumn = 3;
// Plot channels in the order OpenPage adds them: the marker channel first and the curve second.
constexpr int kPointChannel = 0;
constexpr int kCurveChannel = 1;

// Captions for QuantTable through UiText2; Abs keeps its default text.
TQuantCaptions Captions() {
    TQuantCaptions c;
    c.Standard = UiText2(QStringLiteral("Standard"), QStringLiteral("标准样品"));
    c.Unknown = UiText2(QStringLiteral("Unknown"), QStringLiteral("未知样品"));
    c.Using = UiText2(QStringLiteral(" ---- Using"), QStringLiteral(" ---- 使用中"));
    c.Number = UiText2(QStringLiteral("NO."), QStringLiteral("序号"));
    c.Index = UiText2(QStringLiteral("Index"), QStringLiteral("位置"));
    c.Conc = UiText2(QStringLiteral("Conc."), QStringLiteral("浓度"));
    c.Waves = {UiText2(QStringLiteral("M WL(nm)"), QStringLiteral("主波长(nm)")),
               UiText2(QStringLiteral("B WL1(nm)"), QStringLiteral("参比波长1(nm)")),
               UiText2(QStringLiteral("B WL2(nm)"), QStringLiteral("参比波长2(nm)"))};
    return c;
}

QString ConcWord() { return UiText2(QStringLiteral("Conc. "), QStringLiteral("浓度 ")); }
QString ZeroFirstText() { return UiText2(QStringLiteral("Please Perform Zeroing First!"), QStringLiteral("请先调零!")); }
QString NotCurveText() { return MessageText(kMsgNotCurve); }
QString DataFilter() { return QStringLiteral("Quantify exam data files (*.qtd)"); }
QString MethodFilter() { return QStringLiteral("Quantify exam method files (*.qmtd)"); }

// Keeps a name whose suffix already matches, ignoring case. Otherwise the last suffix is replaced
// or one is added, in the same folder: "run.txt" and "run" both give "run.qtd".
QString WithSuffix(const QString& name, const QString& suffix) {
    const QFileInfo info(name);
    if (info.suffix().compare(suffix, Qt::CaseInsensitive) == 0) return name;
    return QDir(info.path()).filePath(info.completeBaseName() + QLatin1Char('.') + suffix);
}

// Whether readings taken with `b` belong on a page measured with `a`.
bool SameMeasurement(const TQuantParam& a, const TQuantParam& b) {
    // Only these fields decide; a change of unit, power or zero insert alone keeps the page and
    // its readings.
    return a.Waves == b.Waves && a.AbsFormulaList == b.AbsFormulaList && a.StandardCells == b.StandardCells &&
           a.UnknownCells == b.UnknownCells && a.CalcWay == b.CalcWay && a.ResultType == b.ResultType;
}

bool HasReadings(const TQuantRecord& r) {
    // Counts rows, not values: a page with a single standard row that has no reading yet still
    // counts.
    return r.SolutionCount(qkStandard) > 0 || r.SolutionCount(qkUnknown) > 0;
}

}  // namespace

TFormQuantitativeAnalysis::TFormQuantitativeAnalysis(const ModeWindowContext& context, QWidget* parent)
    : TMeasurementWindow(context, QStringLiteral("FormQuantitativeAnalysis"), QStringLiteral("Quantitative Measurement"),
                         parent) {
    // port_ stays null without a workstation. The first run is forced to measure its reference.
    port_ = Context().workstation ? Context().workstation->createPort() : nullptr;
    run_.create<TQuantExam>(this, port_, Context().instrument, this, &TFormQuantitativeAnalysis::handleMessage,
                            ProgramFolderPath());
    Exam().SetForceReference(true);
    if (Context().settings && QuantSettings(*Context().settings).Have()) {
        TQuantParam p = QuantSettings(*Context().settings).Get();
        // A curve fitted from the standards of an earlier session is dropped; typed coefficients
        // (CalcWay 1) are kept from the settings.
        if (p.CalcWay != 1) {
            p.KList.clear();
            p.R = 0;
        }
        Exam().SetParam(p);
    }
    // buildUi comes before OpenPage, which needs pages_ and plotMenu_ to exist.
    buildUi();
    if (UseLanguageFile()) ApplyLanguage(this);
    OpenPage();
    SetMode(qkStandard);
    resize(1000, 640);
}

TFormQuantitativeAnalysis::~TFormQuantitativeAnalysis() { ReleaseRuns(); }

void TFormQuantitativeAnalysis::ReleaseRuns() {
    // zero_ is released before the measuring run.
    zero_.release();
    if (run_) run_->Release();
}

void TFormQuantitativeAnalysis::buildUi() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(buildToolBar());
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pcData"));
    layout->addWidget(tabs_, 1);
    layout->addWidget(statusArea());
    pages_ = new PageSet(nullptr, tabs_, 0, kMaxPages, this);
    pages_->setBusyCheck([this] { return Busy(); });
    // A tab change hands the page to the run only when idle, so switching tabs during a
    // measurement leaves the run on page measuring_.
    connect(pages_, &PageSet::currentChanged, this, [this](int page) {
        if (page >= 0 && page < PageCount() && !Busy() && !RunActive()) useForRun(page);
    });
    buildPlotMenu();
}

QToolBar* TFormQuantitativeAnalysis::buildToolBar() {
    QToolBar* bar = newToolBar(QStringLiteral("tbQuant"));
    addAction(bar, "actStart", QStringLiteral("Start"), [this] { StartCommand(); });
    addAction(bar, "actStop", QStringLiteral("Stop"), [this] { StopCommand(); });
    addAction(bar, "actParam", QStringLiteral("Param"), [this] { ParamCommand(); });
    addAction(bar, "actCurve", QStringLiteral("Curve"), [this] { CurveCommand(); });
    addDataMenu(bar);
    addReportMenu(bar);
    addAction(bar, "actZero", QStringLiteral("Zero"), [this] { ZeroCommand(); });
    addAction(bar, "actGotoLambda", QStringLiteral("Goto Lambda"), [this] { GotoLambdaCommand(); });
    auto* method = new QMenu(this);
    addMenuItem(method, "actSaveMethod", QStringLiteral("Save Method"), [this] { SaveMethodCommand(); });
    addMenuItem(method, "actLoadMethod", QStringLiteral("Load Method"), [this] { LoadMethodCommand(); });
    addMenuButton(bar, "tbMethod", QStringLiteral("Method"), method);
    installShortcuts();
    return bar;
}

void TFormQuantitativeAnalysis::buildPlotMenu() {
    PlotMenu::Hooks hooks;
    // shown is the plot of mode_ on the current page, all is both plots of every page, and reset
    // redraws the current page.
    hooks.shown = [this]() -> TMeasurementPlot* {
        const int page = CurrentPage();
        if (page < 0) return nullptr;
        return Plot(page, mode_);
    };
    hooks.all = [this] {
        std::vector<TMeasurementPlot*> plots;
        for (const PageWidgets& w : widgets_) {
            plots.push_back(w.standardPlot);
            plots.push_back(w.unknownPlot);
        }
        return plots;
    };
    hooks.reset = [this] { drawPlots(CurrentPage()); };
    plotMenu_ = new PlotMenu(this, std::move(hooks));
}

// -------------------------------------------------------------------- pages

QString TFormQuantitativeAnalysis::pageCaption(int number) const { return DataPageCaption(number); }

int TFormQuantitativeAnalysis::CurrentPage() const { return pages_->current(); }

ResultsGrid* TFormQuantitativeAnalysis::Grid(int page, TQuantKind kind) const {
    // at() throws std::out_of_range for a page without widgets.
    const PageWidgets& w = widgets_.at(static_cast<size_t>(page));
    return kind == qkUnknown ? w.unknowns : w.standards;
}

TMeasurementPlot* TFormQuantitativeAnalysis::Plot(int page, TQuantKind kind) const {
    const PageWidgets& w = widgets_.at(static_cast<size_t>(page));
    return kind == qkUnknown ? w.unknownPlot : w.standardPlot;
}

int TFormQuantitativeAnalysis::OpenPage() {
    // Returns -1 when the page set refuses another page. Object names number pages from 1, so the
    // first page's grids are egrdStandard1 and egrdSample1.
    if (pages_->refuseWhenFull()) return -1;
    const int number = PageCount();
    auto* page = new QSplitter(Qt::Vertical, tabs_);
    PageWidgets w;
    const auto half = [&](TQuantKind kind, const QString& gridName, const QString& plotName) {
        auto* row = new QSplitter(Qt::Horizontal, page);
        auto* grid = new ResultsGrid(row);
        grid->setObjectName(gridName.arg(number + 1));
        grid->setFixedRows(kQuantHeaderRows);
        auto* plot = new TMeasurementPlot(row);
        plot->setObjectName(plotName.arg(number + 1));
        // The marker channel is added before the curve channel so their indices match
        // kPointChannel and kCurveChannel.
        plot->addMarkerChannel(kind == qkUnknown ? QStringLiteral("Unknown") : QStringLiteral("Standard"),
                               kind == qkUnknown ? QColor(Qt::darkGreen) : QColor(Qt::blue), 7);
        plot->addChannel(QStringLiteral("Curve"), QColor(Qt::red));
        plot->setYAxis(0, 1, QStringLiteral("Abs"));
        plotMenu_->attach(plot);
        row->addWidget(grid);
        row->addWidget(plot);
        row->setSizes({440, 560});
        // Clicking a cell switches mode_ to that side; edits go through onCellChanged.
        connect(grid, &QTableWidget::cellClicked, this, [this, kind] { SetMode(kind); });
        connect(grid, &QTableWidget::cellChanged, this,
                [this, kind](int r, int c) { onCellChanged(kind, r, c); });
        QMenu* menu = grid->contextMenu();
        QAction* first = menu->actions().isEmpty() ? nullptr : menu->actions().front();
        auto* del = new QAction(UiText2(QStringLiteral("Delete Row"), QStringLiteral("删除行")), menu);
        del->setObjectName(QStringLiteral("actDeleteRow"));
        connect(del, &QAction::triggered, this, [this, kind] {
            SetMode(kind);
            DeleteRowCommand();
        });
        // Inserted before the grid's own first action, or appended when the menu is empty. Add
        // Row, on standards only, lands just after Delete Row.
        menu->insertAction(first, del);
        if (kind == qkStandard) {
            auto* add = new QAction(UiText2(QStringLiteral("Add Row"), QStringLiteral("添加行")), menu);
            add->setObjectName(QStringLiteral("actAddRow"));
            connect(add, &QAction::triggered, this, [this] {
                SetMode(qkStandard);
                AddRowCommand();
            });
            menu->insertAction(first, add);
        }
        return std::pair{grid, plot};
    };
    std::tie(w.standards, w.standardPlot) = half(qkStandard, QStringLiteral("egrdStandard%1"), QStringLiteral("ipltStandard%1"));
    std::tie(w.unknowns, w.unknownPlot) = half(qkUnknown, QStringLiteral("egrdSample%1"), QStringLiteral("iPltSample%1"));
    TQuantRecord record;
    // A new page takes the run's current parameters but not a fitted curve; typed coefficients
    // stay.
    record.Param = Exam().GetParam();
    if (record.Param.CalcWay != 1) {
        record.Param.KList.clear();
        record.Param.R = 0;
    }
    record.Caption = pageCaption(number + 1);
    // Record and widgets are pushed before pages_->add so that refresh and useForRun on the
    // returned index find them.
    records_.push_back(record);
    widgets_.push_back(w);
    const int index = pages_->add(nullptr, page, record.Caption);
    refresh(index);
    useForRun(index);
    return index;
}

void TFormQuantitativeAnalysis::SelectPage(int index) { pages_->select(index); }

void TFormQuantitativeAnalysis::useForRun(int page) {
    if (page < 0 || page >= PageCount()) return;
    // The run's page is replaced only when it differs from the record, but the mode and the
    // method-loaded flag are passed every time.
    if (!(Exam().Page() == Record(page))) Exam().UsePage(Record(page));
    Exam().SetMode(mode_);
    Exam().SetMethodLoaded(methodLoaded_);
}

void TFormQuantitativeAnalysis::SetMode(TQuantKind mode) {
    // Ignored while busy or during a run, so the side of an ongoing run cannot change. A change
    // redraws the current page so the Using mark moves.
    if (mode == mode_ || Busy() || RunActive()) return;
    mode_ = mode;
    Exam().SetMode(mode);
    if (CurrentPage() >= 0) refresh(CurrentPage());
}

void TFormQuantitativeAnalysis::refresh(int page) {
    if (page < 0 || page >= PageCount()) return;
    fillGrid(page, qkStandard);
    fillGrid(page, qkUnknown);
    drawPlots(page);
}

void TFormQuantitativeAnalysis::fillGrid(int page, TQuantKind kind) {
    const TQuantRecord& r = Record(page);
    ResultsGrid* grid = Grid(page, kind);
    // inUse marks the table of mode_, whose kind row gets the Using caption.
    const std::vector<QStringList> rows = QuantTable(r, kind, kind == mode_, Captions());
    int columns = 0;
    for (const QStringList& row : rows) columns = std::max(columns, static_cast<int>(row.size()));
    // filling_ makes onCellChanged ignore the cellChanged signals raised by setCellText.
    filling_ = true;
    // Keeps at least one row below the headers, so an empty table still shows a blank, read-only
    // row.
    grid->setRowCount(std::max(static_cast<int>(rows.size()), kQuantHeaderRows + 1));
    grid->setColumnCount(columns);
    grid->clearContents();
    for (size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < rows[i].size(); ++c) grid->setCellText(static_cast<int>(i), c, rows[i][c]);
    grid->setFixedRows(kQuantHeaderRows);
    grid->clearSpans();
    // The kind row is merged across all columns.
    if (columns > 1) grid->mergeCells(0, 0, 1, columns);
    // A concentration is typed; an absorbance only into a row added by hand.
    const int firstHand = r.SolutionCount(kind) - HandRowCount(r, kind) + kQuantHeaderRows;
    for (int row = kQuantHeaderRows; row < grid->rowCount(); ++row)
        for (int c = 0; c < columns; ++c) {
            const bool editable = row < static_cast<int>(rows.size()) &&
                                  (c == kConcColumn || (c == kAbsColumn && kind == qkStandard && row >= firstHand));
            grid->setCellReadOnly(row, c, !editable);
        }
    filling_ = false;
}

void TFormQuantitativeAnalysis::drawPlots(int page) {
    if (page < 0 || page >= PageCount()) return;
    const TQuantRecord& r = Record(page);
    // Both plots share axes covering the standards and the unknowns.
    double xEnd = 0, yEnd = 0;
    for (TQuantKind kind : {qkStandard, qkUnknown}) {
        for (int s = 0; s < r.SolutionCount(kind); ++s) {
            const auto c = r.Conc(kind, s);
            const auto a = r.Abs(kind, s);
            if (c) xEnd = std::max(xEnd, *c);
            if (a) yEnd = std::max(yEnd, *a);
        }
    }
    // The x axis runs to 1.2 times the largest concentration, so 5 gives 6; with no positive
    // concentration it runs to 1.
    xEnd = xEnd > 0 ? xEnd * 1.2 : 1.0;
    std::vector<std::pair<double, double>> curve;
    if (r.HasCurve()) {
        // The curve over the axis; a quadratic in small steps so it shows as a curve.
        const int steps = r.Param.PowerCount == 2 ? 60 : 1;
        for (int i = 0; i <= steps; ++i) {
            const double x = xEnd * i / steps;
            // Points with no value or a non-finite value are skipped, and curve values extend the
            // y axis.
            if (const auto y = CurveValue(r.Param.KList, x); y && std::isfinite(*y)) {
                curve.emplace_back(x, *y);
                yEnd = std::max(yEnd, *y);
            }
        }
    }
    // The same rule applies to absorbance: the largest reading or curve value times 1.2, or else
    // 1.
    yEnd = yEnd > 0 ? yEnd * 1.2 : 1.0;
    const QString unit = UnitText(r.Param.ConcUnit);
    // Only the standard plot's axis carries the equation and R; the unknown plot shows just the
    // word and the unit.
    const QString standardTitle = r.HasCurve() ? QuantAxisTitle(r.Param, ConcWord()) : ConcWord() + unit;
    for (TQuantKind kind : {qkStandard, qkUnknown}) {
        TMeasurementPlot* plot = Plot(page, kind);
        plot->clearChannel(kPointChannel);
        plot->clearChannel(kCurveChannel);
        for (int s = 0; s < r.SolutionCount(kind); ++s) {
            const auto c = r.Conc(kind, s);
            const auto a = r.Abs(kind, s);
            if (c && a) plot->addPoint(kPointChannel, *c, *a, false);
        }
        for (const auto& [x, y] : curve) plot->addPoint(kCurveChannel, x, y, false);
        const QString title = kind == qkStandard ? standardTitle : ConcWord() + unit;
        // Decimals follow ResultDecimal, clamped to 2..6.
        plot->setXQuantity({title, std::clamp<int>(r.Param.ResultDecimal, 2, 6), {}});
        plot->setXAxis(0, xEnd, title);
        // The y axis starts at the curve's value at x = 0 when that is negative, so a negative
        // intercept stays visible.
        plot->setYAxis(std::min(0.0, curve.empty() ? 0.0 : curve.front().second), yEnd, QStringLiteral("Abs"));
        plot->setYDecimals(std::clamp<int>(r.Param.ResultDecimal, 2, 6));
        plot->replot();
    }
}

void TFormQuantitativeAnalysis::onRefusedWhileBusy() {
    // A refused action brings the page under measurement to the front.
    if (measuring_ >= 0) pages_->select(measuring_);
}

// ------------------------------------------------------------------ entries

void TFormQuantitativeAnalysis::onCellChanged(TQuantKind kind, int row, int column) {
    // Header rows, the number and cell columns, and signals raised while fillGrid writes are
    // ignored.
    if (filling_ || (column != kConcColumn && column != kAbsColumn) || row < kQuantHeaderRows) return;
    const int page = CurrentPage();
    if (page < 0) return;
    // The text is read now, before a mode change refreshes the grids.
    const QString text = Grid(page, kind)->cellText(row, column);
    if (kind != mode_) SetMode(kind);
    // The grid is filled again from the page after the entry, outside the
    // grid's own signal.
    QMetaObject::invokeMethod(
        this,
        [this, row, column, text] {
            // Grid row 3 is solution 0, the first row below the headers.
            if (column == kConcColumn) EnterConc(row - kQuantHeaderRows, text);
            else EnterAbs(row - kQuantHeaderRows, text);
        },
        Qt::QueuedConnection);
}

bool TFormQuantitativeAnalysis::EnterAbs(int s, const QString& text) {
    const int page = CurrentPage();
    // Absorbance is entered on standards only.
    if (page < 0 || refuseWhenBusy() || mode_ != qkStandard) return false;
    TQuantRecord& r = records_[static_cast<size_t>(page)];
    std::optional<float> abs;
    // Empty text or the missing-value mark "---" clears the value.
    if (!text.trimmed().isEmpty() && text.trimmed() != QStringLiteral("---")) {
        const std::optional<double> value = ParseNumber(text);
        // A value that parses but overflows a float, such as 1e40, is refused. refresh puts back
        // the page's value before the error box shows.
        if (!value || !std::isfinite(static_cast<float>(*value))) {
            refresh(page);
            ErrorBox(this, MessageText(kMsgInputConcOrAbs));
            return false;
        }
        abs = static_cast<float>(*value);
    }
    // A curve fault is only shown in the status; the entry stays on the page, which is marked
    // unsaved.
    const TCurveFault fault = EnterStandardAbs(r, s, abs);
    showStatus(fault == TCurveFault::None ? QString() : CurveFaultText(fault));
    unsaved_.insert(page);
    refresh(page);
    useForRun(page);
    return true;
}

bool TFormQuantitativeAnalysis::EnterConc(int s, const QString& text) {
    const int page = CurrentPage();
    if (page < 0 || refuseWhenBusy()) return false;
    TQuantRecord& r = records_[static_cast<size_t>(page)];
    // The solution index is checked here against the rows of mode_; EnterAbs leaves that check to
    // EnterStandardAbs.
    if (s < 0 || s >= r.SolutionCount(mode_)) return false;
    std::optional<float> conc;
    if (!text.trimmed().isEmpty() && text.trimmed() != QStringLiteral("---")) {
        const std::optional<double> value = ParseNumber(text);
        if (!value || !std::isfinite(static_cast<float>(*value))) {
            refresh(page);
            ErrorBox(this, MessageText(kMsgInputConcOrAbs));
            return false;
        }
        conc = static_cast<float>(*value);
    }
    // Standards go through EnterStandardConc, which reports a curve fault; an unknown's
    // concentration is set directly.
    if (mode_ == qkStandard) {
        const TCurveFault fault = EnterStandardConc(r, s, conc);
        showStatus(fault == TCurveFault::None ? QString() : CurveFaultText(fault));
    } else {
        SetUnknownConc(r, s, conc);
    }
    unsaved_.insert(page);
    refresh(page);
    useForRun(page);
    return true;
}

void TFormQuantitativeAnalysis::DeleteRowCommand() {
    const int page = CurrentPage();
    if (page < 0 || refuseWhenBusy()) return;
    ResultsGrid* grid = Grid(page, mode_);
    std::set<int> rows;
    // Selected cells become solution indexes, and the set drops duplicates from several cells of
    // one row.
    for (QTableWidgetItem* item : grid->selectedItems()) rows.insert(item->row() - kQuantHeaderRows);
    if (rows.empty() && grid->currentRow() >= kQuantHeaderRows) rows.insert(grid->currentRow() - kQuantHeaderRows);
    TQuantRecord& r = records_[static_cast<size_t>(page)];
    // Header rows and the blank spare row fall outside 0..SolutionCount - 1 and are dropped.
    std::erase_if(rows, [&](int s) { return s < 0 || s >= r.SolutionCount(mode_); });
    if (rows.empty()) return;
    if (AskQuestion(this, windowTitle(), UiText2(QStringLiteral("Do you really want to delete this data?"),
                                                 QStringLiteral("确实要删除这些数据吗?")),
                    {Answer::Yes, Answer::No}, Answer::No) != Answer::Yes)
        return;
    // Removing from the highest index down keeps the lower indexes valid: deleting 1 and 3 removes
    // 3 first.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) RemoveSolution(r, mode_, *it);
    // The curve stands on the standards that are left.
    if (mode_ == qkStandard && r.Param.CalcWay == 0) {
        const TCurveFault fault = RefitStandards(r);
        showStatus(fault == TCurveFault::None ? QString() : CurveFaultText(fault));
    }
    unsaved_.insert(page);
    refresh(page);
    useForRun(page);
    if (r.Param.SaveMode == 0) {
        // autoSave saves page measuring_, so it is pointed at this page first.
        measuring_ = page;
        autoSave();
    }
}

void TFormQuantitativeAnalysis::AddRowCommand() {
    const int page = CurrentPage();
    if (page < 0 || refuseWhenBusy()) return;
    TQuantRecord& r = records_[static_cast<size_t>(page)];
    // fillGrid then lets the new hand row's absorbance be typed.
    AddStandardRow(r);
    unsaved_.insert(page);
    refresh(page);
    useForRun(page);
}

// ------------------------------------------------------------------- runs

bool TFormQuantitativeAnalysis::chooseCells(TQuantParam& p) {
    // Fills the cells of mode_ in p and returns false when the start is to be abandoned. The run's
    // scheme decides which cells are offered.
    const int typeId = Instrument().typeId();
    const int cellCount = Context().instrument->Profile ? Context().instrument->Profile->CellCount : 0;
    std::vector<int32_t>& cells = mode_ == qkUnknown ? p.UnknownCells : p.StandardCells;
    const TFixedWaveScheme scheme = Exam().Scheme();
    if (scheme == TFixedWaveScheme::ZeroSet) {
        std::vector<int> zeroed;
        bool empty;
        {
            // The lock lives only inside the braces, so the shared tables are copied under it and
            // the dialogs open after it ends.
            auto l = Tables().lock();
            zeroed = Tables().QuantZeroCells;
            empty = Tables().QuantZeroTable.empty();
        }
        // A zero set needs both a zero table and zeroed cells; the dialog then offers only the
        // zeroed cells.
        if (empty || zeroed.empty()) {
            InformationBox(this, ZeroFirstText());
            return false;
        }
        TFormCell dlg(typeId, cellCount, zeroed, this);
        if (RunDialog(dlg) != QDialog::Accepted || dlg.cells().empty()) return false;
        // The dialog's cells are stored in reverse order.
        cells.assign(dlg.cells().rbegin(), dlg.cells().rend());
        return true;
    }
    if (scheme == TFixedWaveScheme::ReferenceCopies) {
        std::vector<int> offered;
        {
            auto l = Tables().lock();
            offered = Tables().QuantZeroCells;
        }
        // Standards and unknowns stand in cells of their own: the dialog
        // offers the cells of the mode, and cells the reference pass did not
        // cover have their reference measured first.
        const std::vector<int> zeroed = offered;
        // The dialog offers the mode's cells from the record, not the zeroed cells, which are kept
        // in zeroed for the coverage check.
        offered.assign(cells.begin(), cells.end());
        TFormCell dlg(typeId, cellCount, offered, this);
        if (RunDialog(dlg) != QDialog::Accepted || dlg.cells().empty()) return false;
        cells.assign(dlg.cells().rbegin(), dlg.cells().rend());
        const bool covered = std::all_of(cells.begin(), cells.end(), [&](int32_t c) {
            return std::find(zeroed.begin(), zeroed.end(), c) != zeroed.end();
        });
        // Example: zeroed {1, 2} and chosen {2, 3} leave cell 3 uncovered, so the run measures its
        // reference.
        if (firstRun_ || !covered) Exam().SetForceReference(true);
        return true;
    }
    bool correction = false;
    std::vector<int> corrCells;
    {
        auto l = Tables().lock();
        correction = Tables().CellCorrOn;
        corrCells = Tables().CellCorrCells;
    }
    // A switch of the cell correction since the last run forces a reference; the first run already
    // has one forced.
    if (!firstRun_ && correction != correctionOfLastRun_) Exam().SetForceReference(true);
    correctionOfLastRun_ = correction;
    if (scheme == TFixedWaveScheme::StoredReference) {
        std::vector<int32_t> chosen;
        // Correction cells that serve as the correction reference are left out, and none left
        // aborts the start.
        for (int c : corrCells)
            if (!Capabilities().IsCorrectionReference(c, cellCount)) chosen.push_back(c);
        if (chosen.empty()) {
            InformationBox(this, MessageText(kMsgEmendateCell));
            return false;
        }
        Exam().SetCorrectionCells(chosen);
    }
    return true;
}

void TFormQuantitativeAnalysis::StartCommand() {
    if (StatusRefused()) return;
    int page = CurrentPage();
    if (page < 0) return;
    const TQuantRecord& r = Record(page);
    // Unknowns need a curve.
    if (mode_ == qkUnknown && !r.HasCurve()) {
        ErrorBox(this, NotCurveText());
        return;
    }
    // A loaded method carries its curve, so only unknowns are measured.
    if (mode_ == qkStandard && methodLoaded_) {
        InformationBox(this, UiText2(QStringLiteral("Method Loaded,Please exam unknown samples! "),
                                     QStringLiteral("方法已载入,请测量未知样品! ")));
        return;
    }
    // With typed coefficients the side switches to unknowns, and the run goes on if the page has a
    // curve.
    if (mode_ == qkStandard && r.Param.CalcWay == 1) {
        InformationBox(this, UiText2(QStringLiteral("Please exam unknown samples only! "),
                                     QStringLiteral("请只测量未知样品! ")));
        SetMode(qkUnknown);
        if (!r.HasCurve()) return;
    }
    // Standards measured by the run come before rows added by hand.
    if (mode_ == qkStandard && HandRowCount(r, qkStandard) > 0) {
        // A fresh page takes the run so that measured standards come before hand rows; it inherits
        // the run's parameters.
        page = OpenPage();
        if (page < 0) return;
    }
    // Cells are chosen on a copy and stored only when the choice is confirmed.
    TQuantParam p = Record(page).Param;
    if (!chooseCells(p)) return;
    records_[static_cast<size_t>(page)].Param = p;
    // The run gets the page with its chosen cells before the zero set is checked against it.
    useForRun(page);
    // A zero set taken at other wavelengths would pair readings with the wrong references.
    if (Exam().Scheme() == TFixedWaveScheme::ZeroSet && !Exam().ZeroSetFits()) {
        InformationBox(this, ZeroFirstText());
        return;
    }
    // Set before Start so the run's messages land on this page.
    measuring_ = page;
    Exam().SetRunOption(1);
    progress()->begin();
    if (!Exam().Start()) {
        progress()->cancel();
        Prompts().startFailed(Exam());
        return;
    }
    fillGrid(page, qkStandard);
    fillGrid(page, qkUnknown);
    showStatus(QStringLiteral("Measuring..."));
}

void TFormQuantitativeAnalysis::StopCommand() {
    // A zeroing run is stopped too.
    if (zero_) {
        zero_->Stop();
        zero_.release();
    }
    if (Exam().ExamState == esRunning) {
        // What was measured stays on the page; the next run starts with its
        // reference again.
        Exam().Stop();
        Exam().Reset();
        Exam().SetForceReference(true);
    }
    Prompts().closeWaitBoxes();
    progress()->cancel();
    showStatus(QString());
}

bool TFormQuantitativeAnalysis::RunActive() const {
    return Exam().ExamState == esRunning || (zero_ && zero_->ExamState == esRunning);
}

void TFormQuantitativeAnalysis::StopForClose() { StopCommand(); }

void TFormQuantitativeAnalysis::handleMessage(const ExamMessage& m) {
    // Messages that arrive while a question is open are held and replayed through handleMessage
    // later. Prompt messages are handled before the window's own cases.
    if (holdWhileAsking(m, [this](const ExamMessage& held) { handleMessage(held); })) return;
    trackProgress(m, Exam());
    if (!Prompts().handle(m, Exam())) {
        switch (m.id) {
        case WM_EXAM_POINT:
        case WM_QUANT_ABS: takeRunPage(); break;
        case WM_QUANT_CONC:
            takeRunPage();
            if (!m.text.empty()) showStatus(QString::fromStdString(m.text));
            break;
        case WM_ZEROING_DONE: {
            // A cell changer's reference pass: these cells are zeroed now.
            const TQuantParam p = Exam().GetParam();
            const auto& cells = mode_ == qkUnknown ? p.UnknownCells : p.StandardCells;
            auto l = Tables().lock();
            Tables().QuantZeroCells.assign(cells.begin(), cells.end());
            Tables().QuantZeroWaves.assign(p.Waves.begin(), p.Waves.end());
            break;
        }
        case WM_EXAM_DONE: onExamDone(); break;
        case WM_EXAM_LINK_LOST:
            Exam().SetForceReference(true);
            Prompts().linkLost(m);
            break;
        default: break;
        }
    }
    // Emitted for every message that is not held.
    emit messageHandled(m.id);
}

void TFormQuantitativeAnalysis::takeRunPage() {
    if (measuring_ < 0 || measuring_ >= PageCount()) return;
    TQuantRecord& r = records_[static_cast<size_t>(measuring_)];
    // The run's copy replaces the whole record; only the caption, which files and tabs set, is
    // kept.
    const QString caption = r.Caption;
    r = Exam().Page();
    r.Caption = caption;
    unsaved_.insert(measuring_);
    refresh(measuring_);
}

void TFormQuantitativeAnalysis::onExamDone() {
    Prompts().closeWaitBoxes();
    takeRunPage();
    if (Context().settings) {
        // The run's parameters become the stored settings.
        QuantSettings(*Context().settings).Set(Exam().GetParam());
        Context().settings->Save();
    }
    // Later runs need no forced reference; clearing firstRun_ lets chooseCells force one when the
    // correction changes.
    Exam().SetForceReference(false);
    firstRun_ = false;
    if (Exam().GetParam().SaveMode == 0) autoSave();
    showStatus(QString());
}

void TFormQuantitativeAnalysis::autoSave() {
    if (measuring_ < 0 || measuring_ >= PageCount()) return;
    const QString name = Record(measuring_).Param.QuantFileName;
    if (name.trimmed().isEmpty()) return;
    const int keep = CurrentPage();
    // SavePageTo saves the current page unless a run is active, so the measuring page is selected
    // and stays selected.
    if (keep != measuring_) pages_->select(measuring_);
    SavePageTo(name);
}

// -------------------------------------------------------------- parameters

void TFormQuantitativeAnalysis::ParamCommand() {
    if (refuseWhenBusy()) return;
    // A loaded method's parameters cannot be changed.
    if (methodLoaded_) {
        InformationBox(this, UiText2(QStringLiteral("Method Loaded,can not edit parameters! "),
                                     QStringLiteral("方法已载入,不能修改参数! ")));
        return;
    }
    if (!Context().instrument->Profile || CurrentPage() < 0) return;
    TFormQuantExamParam dlg(*Context().instrument->Profile, Record(CurrentPage()).Param, this);
    if (RunDialog(dlg) != QDialog::Accepted) return;
    ApplyParam(dlg.param(), dlg.typedCoefficients());
}

void TFormQuantitativeAnalysis::ApplyParam(const TQuantParam& param, const QStringList& typed) {
    int page = CurrentPage();
    if (page < 0) return;
    TQuantParam p = param;
    const TQuantParam old = Record(page).Param;
    // Changing what was measured on a page with readings opens a new page. The run gets p first,
    // so OpenPage's new record carries it.
    if (!SameMeasurement(old, p) && HasReadings(Record(page))) {
        Exam().SetParam(p);
        page = OpenPage();
        if (page < 0) return;
    }
    TQuantRecord& r = records_[static_cast<size_t>(page)];
    // The page's fitted coefficients and R survive a parameter change when the curve comes from
    // concentrations; typed coefficients replace them.
    const QStringList keptK = r.Param.KList;
    const float keptR = r.Param.R;
    r.Param = p;
    r.Param.KList = p.CalcWay == 1 ? QStringList{} : keptK;
    r.Param.R = keptR;
    if (p.CalcWay == 1) {
        // With no typed coefficients, or ones SetTypedCoefficients rejects, the no-curve box
        // shows; KList was cleared above.
        if (typed.isEmpty() || !SetTypedCoefficients(r, typed)) ErrorBox(this, NotCurveText());
    } else if (r.SolutionCount(qkStandard) > 0) {
        // Otherwise the curve is refitted only when there are standards.
        const TCurveFault fault = RefitStandards(r);
        showStatus(fault == TCurveFault::None ? QString() : CurveFaultText(fault));
    }
    Exam().SetParam(r.Param);
    Exam().SetRunOption(1);
    if (Context().settings) {
        // Accepted parameters become the stored settings at once, not only after a run.
        QuantSettings(*Context().settings).Set(r.Param);
        Context().settings->Save();
    }
    refresh(page);
    useForRun(page);
}

bool TFormQuantitativeAnalysis::CurveCommand() {
    const int page = CurrentPage();
    if (page < 0 || refuseWhenBusy()) return false;
    TQuantRecord& r = records_[static_cast<size_t>(page)];
    if (!StandardsComplete(r)) {
        InformationBox(this, MessageText(kMsgInputConcOrAbs));
        return false;
    }
    // With no standards and no curve there is nothing to fit, and false is returned without a box.
    if (r.SolutionCount(qkStandard) == 0 && !r.HasCurve()) return false;
    const TCurveFault fault = FitCurve(r);
    // Refreshed whether or not the fit worked.
    refresh(page);
    useForRun(page);
    if (fault != TCurveFault::None) {
        // The page keeps the curve it had.
        WarningBox(this, CurveFaultText(fault));
        return false;
    }
    // Only a successful fit marks the page unsaved and offers to save the method.
    unsaved_.insert(page);
    if (AskQuestion(this, windowTitle(), UiText2(QStringLiteral("Save the work curve?"), QStringLiteral("保存工作曲线吗?")),
                    {Answer::Yes, Answer::No}, Answer::No) == Answer::Yes)
        SaveMethodCommand();
    return true;
}

// -------------------------------------------------------------------- zero

void TFormQuantitativeAnalysis::ZeroCommand() {
    if (StatusRefused() || CurrentPage() < 0) return;
    const TQuantParam& p = Record(CurrentPage()).Param;
    // The page's standard cells are the default choice; multi-cell models pick through the dialog.
    std::vector<int> cells(p.StandardCells.begin(), p.StandardCells.end());
    if (Capabilities().MultiCell()) {
        const int cellCount = Context().instrument->Profile ? Context().instrument->Profile->CellCount : 0;
        TFormCell dlg(Instrument().typeId(), cellCount, cells, this);
        if (RunDialog(dlg) != QDialog::Accepted || dlg.cells().empty()) return;
        cells.assign(dlg.cells().rbegin(), dlg.cells().rend());
    }
    {
        // Zero wavelengths and cells are recorded before the zeroing run starts.
        auto l = Tables().lock();
        Tables().QuantZeroWaves.assign(p.Waves.begin(), p.Waves.end());
        Tables().QuantZeroCells = cells;
    }
    // zeroCells_ keeps the choice for WM_ZEROING_DONE, which copies it into every page.
    zeroCells_ = cells;
    auto* zero = zero_.create<TAutoZeroExam>(this, port_, Context().instrument, this,
                                             &TFormQuantitativeAnalysis::handleZeroMessage);
    progress()->begin();
    if (!zero->Start2()) {
        progress()->cancel();
        Prompts().startFailed(*zero);
        // A failed start releases the zeroing run, so RunActive reports it idle.
        zero_.release();
    }
}

void TFormQuantitativeAnalysis::handleZeroMessage(const ExamMessage& m) {
    if (zero_) trackProgress(m, *zero_.exam());
    if (zero_ && Prompts().handle(m, *zero_.exam())) {
        emit messageHandled(m.id);
        return;
    }
    switch (m.id) {
    case WM_ZEROING_DONE:
        Prompts().closeWaitBoxes();
        // On models where zeroing done ends the run, the window stops the run itself and assigns
        // the zeroed cells to the standards and unknowns of every page. Otherwise the run resumes,
        // and WM_EXAM_DONE releases it later.
        if (Capabilities().ZeroingDoneEndsRun) {
            progress()->finish();  // the window ends this run: no 0x501 follows
            zero_->Stop();
            zero_.release();
            // The zeroed cells hold the standards and the unknowns.
            for (TQuantRecord& r : records_) {
                r.Param.StandardCells.assign(zeroCells_.begin(), zeroCells_.end());
                r.Param.UnknownCells.assign(zeroCells_.begin(), zeroCells_.end());
            }
            if (CurrentPage() >= 0) useForRun(CurrentPage());
            InformationBox(this, UiText2(QStringLiteral("Zeroing Complete!"), QStringLiteral("调零完成!")));
        } else if (zero_) {
            zero_->Resume();
        }
        break;
    case WM_EXAM_DONE:
        Prompts().closeWaitBoxes();
        zero_.release();
        break;
    case WM_EXAM_LINK_LOST:
        zero_.release();
        Prompts().linkLost(m);
        break;
    default: break;
    }
    emit messageHandled(m.id);
}

void TFormQuantitativeAnalysis::GotoLambdaCommand() {
    if (StatusRefused()) return;
    if (Context().gotoWavelength) Context().gotoWavelength(this);
}

// ------------------------------------------------------------------- files

bool TFormQuantitativeAnalysis::SavePageTo(const QString& fileName) {
    // During a run the measuring page is saved, otherwise the current one.
    const int page = measuring_ >= 0 && RunActive() ? measuring_ : CurrentPage();
    if (page < 0) return false;
    const QString name = WithSuffix(fileName, QStringLiteral("qtd"));
    try {
        SaveQuantRecord(name, Record(page));
    } catch (const ExamFileError& e) {
        ErrorBox(this, QString::fromLocal8Bit(e.what()));
        return false;
    }
    // The tab takes the file's base name, so "/data/run.qtd" gives "run". unsaved_ is cleared only
    // after a successful write.
    records_[static_cast<size_t>(page)].Caption = QFileInfo(name).completeBaseName();
    pages_->setCaption(page, Record(page).Caption);
    unsaved_.erase(page);
    NoteDataFile(name);
    return true;
}

QStringList TFormQuantitativeAnalysis::UnsavedPages() const {
    QStringList captions;
    for (int page : unsaved_)
        if (page < PageCount() && HasReadings(Record(page))) captions << Record(page).Caption;
    return captions;
}

bool TFormQuantitativeAnalysis::SaveUnsavedPages() {
    // A copy, because SavePageTo erases from unsaved_ during the loop.
    const std::set<int> pages = unsaved_;
    for (int page : pages) {
        if (page >= PageCount() || !HasReadings(Record(page))) continue;
        // Each page is selected so that SavePageTo writes it.
        pages_->select(page);
        const QString name = ChooseSaveFile(this, DataFolderPath(), DataFilter());
        // A cancelled file choice or a failed write stops the loop with false; pages saved before
        // it stay saved.
        if (name.isEmpty() || !SavePageTo(name)) return false;
    }
    return true;
}

void TFormQuantitativeAnalysis::SaveCommand() {
    if (refuseWhenBusy() || CurrentPage() < 0) return;
    // Refused with the input message while StandardsComplete fails.
    if (!StandardsComplete(Record(CurrentPage()))) {
        InformationBox(this, MessageText(kMsgInputConcOrAbs));
        return;
    }
    QFileDialog dlg(this, QString(), FileDialogFolder(), DataFilter());
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("qtd"));
    if (RunDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    SavePageTo(dlg.selectedFiles().front());
}

void TFormQuantitativeAnalysis::LoadCommand() {
    if (refuseWhenBusy()) return;
    QFileDialog dlg(this, QString(), FileDialogFolder(), DataFilter());
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (RunDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    LoadFile(dlg.selectedFiles().front());
}

bool TFormQuantitativeAnalysis::LoadFile(const QString& fileName) {
    TQuantRecord record;
    try {
        record = LoadQuantRecord(fileName, ProgramFolderPath());
    } catch (const ExamFileError& e) {
        ErrorBox(this, QString::fromLocal8Bit(e.what()));
        return false;
    }
    // The curve fault is shown only after the page is filled.
    const TCurveFault fault = CurveAfterLoad(record, false);
    int page = CurrentPage();
    // The current page is reused only when it has no rows; otherwise the file gets a new page.
    if (page < 0 || HasReadings(Record(page))) page = OpenPage();
    if (page < 0) return false;
    records_[static_cast<size_t>(page)] = record;
    unsaved_.erase(page);
    pages_->setCaption(page, record.Caption);
    // A data file lifts a loaded method's limits and forces a reference for the next run.
    methodLoaded_ = false;
    refresh(page);
    useForRun(page);
    Exam().SetForceReference(true);
    NoteDataFile(fileName);
    if (fault != TCurveFault::None) WarningBox(this, CurveFaultText(fault));
    return true;
}

bool TFormQuantitativeAnalysis::RecoverRun(const TJournalContents& journal) {
    TQuantRecord record = QuantRecordFromJournal(journal);
    // A journal without rows recovers nothing.
    if (!HasReadings(record)) return false;
    int page = CurrentPage();
    if (page < 0 || HasReadings(Record(page))) page = OpenPage();
    if (page < 0) return false;
    // The caption is the page's usual caption with "recovered" in brackets.
    record.Caption = QStringLiteral("%1 (%2)").arg(pageCaption(page + 1),
                                                   UiText2(QStringLiteral("recovered"), QStringLiteral("已恢复")));
    records_[static_cast<size_t>(page)] = record;
    // No file holds it: the close rules ask before it is lost again.
    unsaved_.insert(page);
    pages_->setCaption(page, record.Caption);
    methodLoaded_ = false;
    // mode_ is set directly from the journal, bypassing SetMode's busy check, and useForRun passes
    // it on.
    mode_ = QuantJournalKind(journal);
    refresh(page);
    useForRun(page);
    Exam().SetForceReference(true);
    return true;
}

void TFormQuantitativeAnalysis::SaveMethodCommand() {
    if (refuseWhenBusy() || CurrentPage() < 0) return;
    if (!Record(CurrentPage()).HasCurve()) {
        ErrorBox(this, NotCurveText());
        return;
    }
    QFileDialog dlg(this, QString(), FileDialogFolder(), MethodFilter());
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("qmtd"));
    if (RunDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    SaveMethodTo(dlg.selectedFiles().front());
}

bool TFormQuantitativeAnalysis::SaveMethodTo(const QString& fileName) {
    const int page = CurrentPage();
    if (page < 0) return false;
    // Checked again for callers that skip SaveMethodCommand.
    if (!Record(page).HasCurve()) {
        ErrorBox(this, NotCurveText());
        return false;
    }
    const QString name = WithSuffix(fileName, QStringLiteral("qmtd"));
    try {
        SaveQuantMethod(name, Record(page));
    } catch (const ExamFileError& e) {
        ErrorBox(this, QString::fromLocal8Bit(e.what()));
        return false;
    }
    // The tab is renamed, but unsaved_ is left as is, because a method file is not the page's data
    // file.
    records_[static_cast<size_t>(page)].Caption = QFileInfo(name).completeBaseName();
    pages_->setCaption(page, Record(page).Caption);
    NoteDataFile(name);
    return true;
}

void TFormQuantitativeAnalysis::LoadMethodCommand() {
    if (refuseWhenBusy()) return;
    QFileDialog dlg(this, QString(), FileDialogFolder(), MethodFilter());
    dlg.setFileMode(QFileDialog::ExistingFile);
    if (RunDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    LoadMethodFile(dlg.selectedFiles().front());
}

bool TFormQuantitativeAnalysis::LoadMethodFile(const QString& fileName) {
    TQuantRecord record;
    try {
        record = LoadQuantMethod(fileName, ProgramFolderPath());
    } catch (const ExamFileError& e) {
        ErrorBox(this, QString::fromLocal8Bit(e.what()));
        return false;
    }
    const TCurveFault fault = CurveAfterLoad(record, true);
    int page = CurrentPage();
    if (page < 0 || HasReadings(Record(page))) page = OpenPage();
    if (page < 0) return false;
    records_[static_cast<size_t>(page)] = record;
    pages_->setCaption(page, record.Caption);
    // A method with a curve blocks standard runs and parameter edits; the side switches to
    // unknowns either way.
    methodLoaded_ = record.HasCurve();
    mode_ = qkUnknown;
    refresh(page);
    useForRun(page);
    Exam().SetForceReference(true);
    NoteDataFile(fileName);
    if (fault != TCurveFault::None) WarningBox(this, CurveFaultText(fault));
    // Without a curve the method still loads, the box reports it, and true is returned.
    if (!record.HasCurve()) ErrorBox(this, NotCurveText());
    return true;
}

bool TFormQuantitativeAnalysis::ExportTo(const QString& fileName) {
    const int page = CurrentPage();
    if (page < 0) return false;
    // Grid rows with their headers: standards, then a blank row, then unknowns.
    TRowDatas rows = Grid(page, qkStandard)->rowDatas(0);
    rows.push_back({});
    const TRowDatas unknowns = Grid(page, qkUnknown)->rowDatas(0);
    rows.insert(rows.end(), unknowns.begin(), unknowns.end());
    return ResultsGrid::ExportRowsTo(this, rows, fileName);
}

bool TFormQuantitativeAnalysis::CurrentExportDocument(TExportDocument& doc) {
    const int page = CurrentPage();
    if (page < 0) return false;
    doc = QuantExportDocument(Record(page), exportSource());
    return true;
}

void TFormQuantitativeAnalysis::ExportCommand() {
    if (refuseWhenBusy()) return;
    QFileDialog dlg(this, QString(), FileDialogFolder(), QStringLiteral("Excel files (*.xls)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    if (RunDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
    UiMemory::instance().rememberFolderOf(dlg.selectedFiles().front());
    ExportTo(dlg.selectedFiles().front());
}

bool TFormQuantitativeAnalysis::BuildReport(TReport& report) {
    if (!LoadReportTemplate(report, QStringLiteral("quan_"))) return false;
    const int page = CurrentPage();
    if (page < 0) return false;
    const TQuantRecord& r = Record(page);
    static const QString kSpeeds[] = {QStringLiteral("Fast"), QStringLiteral("Middle"), QStringLiteral("Slow")};
    // ResultType 1 reports T% and any other value Abs; speeds above 2 show as Slow.
    report.setValue(QStringLiteral("mmDataMode"), r.Param.ResultType == 1 ? QStringLiteral("T%") : QStringLiteral("Abs"));
    report.setValue(QStringLiteral("mmScanSpeed"), kSpeeds[std::min<int>(r.Param.ScanSpeed, 2)]);
    report.setValue(QStringLiteral("mmMeasureTime"), r.AcquiredAt.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    QString k;
    // K values with four decimals and four spaces apart, for example "K0 = 0.1000    K1 = 0.2000";
    // the text is empty when ParseCoefficients fails.
    if (const auto ks = ParseCoefficients(r.Param.KList)) {
        for (size_t i = 0; i < ks->size(); ++i) {
            if (i > 0) k += QStringLiteral("    ");
            k += QStringLiteral("K%1 = %2").arg(i).arg(QString::number((*ks)[i], 'f', 4));
        }
    }
    report.setValue(QStringLiteral("mmKValues"), k);
    report.setValue(QStringLiteral("Memo2"), r.Param.PowerCount == 2 ? QStringLiteral("ABS = K0 + K1 * C + K2 * C^2")
                                                                     : QStringLiteral("ABS = K0 + K1 * C"));
    SetReportPlot(report, Plot(page, qkStandard));
    // inUse is false, so neither kind row carries the Using caption; a blank row separates the two
    // tables.
    std::vector<QStringList> rows = QuantTable(r, qkStandard, false, Captions());
    const std::vector<QStringList> unknowns = QuantTable(r, qkUnknown, false, Captions());
    rows.push_back({});
    rows.insert(rows.end(), unknowns.begin(), unknowns.end());
    int columns = 0;
    for (const QStringList& row : rows) columns = std::max(columns, static_cast<int>(row.size()));
    // The report table is as wide as the longest row.
    TextTable table(static_cast<int>(rows.size()), columns);
    for (size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < rows[i].size(); ++c) table.SetCell(static_cast<int>(i), c, rows[i][c]);
    report.setRows(table, 0);
    return true;
}

}  // namespace absorbix
