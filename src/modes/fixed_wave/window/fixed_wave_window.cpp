/*
 * Runs fixed-wavelength measurements and zeroing from a table window. Before a run, chooseCells
 * picks the cells according to the exam's scheme and may force a reference pass. beginRun starts
 * the exam and sets taken_ to the run's first point. Run messages then copy completed points into
 * the measuring page up to an end index, with taken_ as the cursor. Zeroing runs a separate
 * TAutoZeroExam held in zero_, whose messages go to handleZeroMessage. The zeroed cells and
 * wavelengths are written to the program-wide tables under their lock, and ZeroSet runs check them
 * before starting.
 */
#include "modes/fixed_wave/window/fixed_wave_window.h"

#include "instrument/auto_zero_exam.h"
#include "instrument/dialogs/form_cell.h"
#include "instrument/instrument_tables.h"
#include "instrument/workstation.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "kit/prompt_handler.h"
#include "kit/report.h"
#include "kit/results_grid.h"
#include "kit/run_progress.h"
#include "kit/series_timer.h"
#include "records/text_table.h"

namespace absorbix {

namespace {

QString ZeroFirstText() { return UiText2(QStringLiteral("Please Perform Zeroing First!"), QStringLiteral("请先调零!")); }

}  // namespace

TFixedWaveWindow::TFixedWaveWindow(const ModeWindowContext& ctx, const QString& objectName, const QString& title,
                                   int maxPages, QWidget* parent)
    : TTableWindow(ctx, objectName, title, maxPages, parent) {
    // Without a workstation there is no port.
    port_ = Context().workstation ? Context().workstation->createPort() : nullptr;
    // ReferenceCopies windows start with no zeroed cells listed, so their first run offers the
    // caller's cells and forces a reference.
    if (Capabilities().Cells == TCellScheme::ReferenceCopies) {
        auto l = Tables().lock();
        Tables().PhotoZeroCells.clear();
    }
}

TFixedWaveWindow::~TFixedWaveWindow() { zero_.release(); }

int TFixedWaveWindow::cellCount() const {
    return Context().instrument && Context().instrument->Profile ? Context().instrument->Profile->CellCount : 0;
}

void TFixedWaveWindow::FillGrid(ResultsGrid* grid, const std::vector<QStringList>& rows, int headerRows) {
    int columns = 0;
    for (const QStringList& r : rows) columns = std::max(columns, static_cast<int>(r.size()));
    // Column count is the widest row, and at least one body row is shown below the headers; for
    // example, rows of 3 and 5 cells give 5 columns.
    grid->setRowCount(std::max(static_cast<int>(rows.size()), headerRows + 1));
    grid->setColumnCount(columns);
    grid->clearContents();
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) grid->setCellText(static_cast<int>(r), c, rows[r][c]);
    grid->setFixedRows(headerRows);
}

void TFixedWaveWindow::SetReportRows(TReport& report, const std::vector<QStringList>& rows) {
    int columns = 0;
    for (const QStringList& row : rows) columns = std::max(columns, static_cast<int>(row.size()));
    TextTable table(static_cast<int>(rows.size()), columns);
    for (size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < rows[i].size(); ++c) table.SetCell(static_cast<int>(i), c, rows[i][c]);
    // The report treats the first row as its single header row.
    report.setRows(table, 1);
}

// -------------------------------------------------------------------- cells

bool TFixedWaveWindow::chooseCells(std::vector<int32_t>& cells) {
    TFixedWaveExam& exam = FixedWaveRun();
    const int typeId = Instrument().typeId();
    const TFixedWaveScheme scheme = exam.Scheme();
    if (scheme == TFixedWaveScheme::ZeroSet) {
        std::vector<int> zeroed;
        bool empty;
        {
            auto l = Tables().lock();
            zeroed = Tables().PhotoZeroCells;
            empty = Tables().PhotoZeroTable.empty();
        }
        // The zeroed cells become the sample cells before ZeroSetFits runs, since it checks that
        // every sample cell was zeroed.
        exam.Setup.SampleCells.assign(zeroed.begin(), zeroed.end());
        // A zero set of other wavelengths would pair readings with the wrong references.
        if (empty || zeroed.empty() || !exam.ZeroSetFits()) {
            InformationBox(this, ZeroFirstText());
            return false;
        }
        TFormCell dlg(typeId, cellCount(), zeroed, this);
        if (RunDialog(dlg) != QDialog::Accepted || dlg.cells().empty()) return false;
        // The chosen cells are stored in the reverse of the dialog's order.
        cells.assign(dlg.cells().rbegin(), dlg.cells().rend());
        return true;
    }
    if (scheme == TFixedWaveScheme::ReferenceCopies) {
        std::vector<int> offered;
        {
            auto l = Tables().lock();
            offered = Tables().PhotoZeroCells;
        }
        // With no zeroed cells there is no reference to copy, so the caller's cells are offered
        // and a reference pass is forced.
        const bool noneZeroed = offered.empty();
        if (noneZeroed) offered.assign(cells.begin(), cells.end());
        TFormCell dlg(typeId, cellCount(), offered, this);
        if (RunDialog(dlg) != QDialog::Accepted || dlg.cells().empty()) return false;
        cells.assign(dlg.cells().rbegin(), dlg.cells().rend());
        if (firstRun_ || noneZeroed) exam.SetForceReference(true);
        return true;
    }
    bool correction = false;
    std::vector<int> corrCells;
    {
        auto l = Tables().lock();
        correction = Tables().CellCorrOn;
        corrCells = Tables().CellCorrCells;
    }
    // Switching cell correction between runs needs a new page and a fresh reference; refusing the
    // page cancels the run.
    if (!firstRun_ && correction != correctionOfLastRun_) {
        if (!openPageForNewCorrection()) return false;
        exam.SetForceReference(true);
    }
    correctionOfLastRun_ = correction;
    if (scheme == TFixedWaveScheme::StoredReference) {
        std::vector<int32_t> chosen;
        for (int c : corrCells)
            if (!Capabilities().IsCorrectionReference(c, cellCount())) chosen.push_back(c);
        if (chosen.empty()) {
            InformationBox(this, MessageText(kMsgEmendateCell));
            return false;
        }
        exam.SetCorrectionCells(chosen);
    }
    return true;
}

void TFixedWaveWindow::noteCellsZeroed(const std::vector<int32_t>& cells, const std::vector<int32_t>& waves) {
    auto l = Tables().lock();
    Tables().PhotoZeroCells.assign(cells.begin(), cells.end());
    Tables().PhotoZeroWaves.assign(waves.begin(), waves.end());
}

// ----------------------------------------------------------------- toolbar

QToolBar* TFixedWaveWindow::buildRunToolBar(const QString& name, const QString& gotoText) {
    QToolBar* bar = newToolBar(name);
    addAction(bar, "actStart", QStringLiteral("Start"), [this] { StartCommand(); });
    addAction(bar, "actStop", QStringLiteral("Stop"), [this] { StopCommand(); });
    addAction(bar, "actParam", QStringLiteral("Param"), [this] { ParamCommand(); });
    addDataMenu(bar);
    addReportMenu(bar);
    addAction(bar, "actZero", QStringLiteral("Zero"), [this] { ZeroCommand(); });
    addAction(bar, "actGotoLambda", gotoText, [this] { GotoLambdaCommand(); });
    installShortcuts();
    return bar;
}

void TFixedWaveWindow::GotoLambdaCommand() {
    if (StatusRefused()) return;
    if (Context().gotoWavelength) Context().gotoWavelength(this);
}

// --------------------------------------------------------------------- run

bool TFixedWaveWindow::beginRun(uint8_t option) {
    TFixedWaveExam& exam = FixedWaveRun();
    exam.SetRunOption(option);
    progress()->begin();
    if (!exam.Start()) {
        progress()->cancel();
        Prompts().startFailed(exam);
        return false;
    }
    // Starting from RunStart means points of earlier runs are never copied into the page again.
    taken_ = exam.RunStart();
    return true;
}

void TFixedWaveWindow::StopCommand() {
    series_->stop();
    stopZeroing();
    FixedWaveRun().Stop();
    Prompts().closeWaitBoxes();
    progress()->cancel();
    showStatus(QString());
}

bool TFixedWaveWindow::RunActive() const {
    return FixedWaveRun().ExamState == esRunning || RepeatWaiting() || zeroingRunning();
}

void TFixedWaveWindow::handleRunMessage(const ExamMessage& m) {
    // A message arriving while a prompt is open is held and handled again through this call later.
    if (holdWhileAsking(m, [this](const ExamMessage& held) { handleRunMessage(held); })) return;
    TFixedWaveExam& exam = FixedWaveRun();
    trackProgress(m, exam);
    if (!Prompts().handle(m, exam)) {
        switch (m.id) {
        // A point message carries the point's index, so readings are taken through that point.
        case WM_EXAM_POINT: takeReadings(m.index + 1); break;
        // Index: the sample's first reading; a reading the run stores
        // without reporting it (a background) comes with the sample.
        case WM_EXAM_FORMULA: takeReadings(m.index + static_cast<int>(exam.Setup.Waves.size())); break;
        // A cell changer's reference pass: these cells are zeroed now.
        case WM_ZEROING_DONE: noteCellsZeroed(exam.Setup.SampleCells, exam.Setup.Waves); break;
        case WM_EXAM_DONE: runEnded(); break;
        case WM_EXAM_LINK_LOST:
            series_->stop();
            // After a lost link the next run measures its reference again.
            exam.SetForceReference(true);
            Prompts().linkLost(m);
            break;
        default: break;
        }
    }
    emit messageHandled(m.id);
}

void TFixedWaveWindow::takeReadings(int end) {
    // Nothing is copied when no page is being measured or the cursor is already at or past the
    // end.
    if (measuring_ < 0 || measuring_ >= PageCount() || end <= taken_) return;
    std::vector<TExamPoint> points;
    {
        auto& data = FixedWaveRun().WaveData();
        auto l = data.lock();
        // Points are copied under the data lock and appended to the page only after it is
        // released; taken_ stops at the end index or the end of the list, whichever comes first.
        for (; taken_ < end && TExamData::InRange(taken_, data.Points); ++taken_)
            points.push_back(data.Points[static_cast<size_t>(taken_)]);
    }
    for (const TExamPoint& p : points) appendReading(measuring_, p);
    readingsAdded(measuring_);
}

// -------------------------------------------------------------------- zero

void TFixedWaveWindow::startZeroing(const std::vector<int32_t>& waves, const std::vector<int32_t>& offered) {
    std::vector<int> cells(offered.begin(), offered.end());
    // Single-cell models zero the offered cells without a dialog.
    if (Capabilities().MultiCell()) {
        TFormCell dlg(Instrument().typeId(), cellCount(), cells, this);
        if (RunDialog(dlg) != QDialog::Accepted || dlg.cells().empty()) return;
        cells.assign(dlg.cells().rbegin(), dlg.cells().rend());
    }
    {
        // The tables are updated before zeroing starts, so they name these cells and wavelengths
        // even if the start fails.
        auto l = Tables().lock();
        Tables().PhotoZeroWaves.assign(waves.begin(), waves.end());
        Tables().PhotoZeroCells = cells;
    }
    zeroCells_ = cells;
    auto* zero = zero_.create<TAutoZeroExam>(this, port_, Context().instrument, this,
                                             &TFixedWaveWindow::handleZeroMessage);
    progress()->begin();
    // On a failed start the zeroing exam is dropped at once, so zeroingRunning reports false.
    if (!zero->Start()) {
        progress()->cancel();
        Prompts().startFailed(*zero);
        zero_.release();
    }
}

void TFixedWaveWindow::stopZeroing() {
    if (!zero_) return;
    zero_->Stop();
    zero_.release();
}

bool TFixedWaveWindow::zeroingRunning() const { return zero_ && zero_->ExamState == esRunning; }

void TFixedWaveWindow::handleZeroMessage(const ExamMessage& m) {
    if (zero_) trackProgress(m, *zero_.exam());
    if (zero_ && Prompts().handle(m, *zero_.exam())) {
        emit messageHandled(m.id);
        return;
    }
    switch (m.id) {
    case WM_ZEROING_DONE:
        Prompts().closeWaitBoxes();
        // When the model's capability says so, the window ends zeroing itself; otherwise the exam
        // is resumed to carry on.
        if (Capabilities().ZeroingDoneEndsRun) {
            progress()->finish();  // the window ends this run: no 0x501 follows
            zero_->Stop();
            zero_.release();
            onZeroingComplete(zeroCells_);
            InformationBox(this, UiText2(QStringLiteral("Zeroing Complete!"), QStringLiteral("调零完成!")));
        } else if (zero_) {
            zero_->Resume();
        }
        break;
    case WM_EXAM_DONE:
        Prompts().closeWaitBoxes();
        // A finished or lost zeroing exam is dropped so a later Zero command creates a new one.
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

}  // namespace absorbix
