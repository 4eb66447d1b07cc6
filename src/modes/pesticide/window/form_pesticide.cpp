/*
 * Runs the pesticide measurement window and measures in cycles: a start-phase run, a one-second
 * countdown timer over the reaction time, then an end-phase run. Every reading the exam reports is
 * copied into the page being measured. StartCommand checks the state, picks the cells and the
 * page, and records the blank choice. beginCycle and startRun then launch a phase. handleMessage
 * routes the exam's messages to onPoint and onExamDone, which either starts the countdown or
 * closes the cycle and leaves further cycles to the series timer. phase_, remaining_, measuring_
 * and cycleBlank_ carry the cycle's state between these steps.
 */
#include "modes/pesticide/window/form_pesticide.h"
#include "modes/pesticide/pesticide_export.h"

#include <QAction>
#include <algorithm>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "instrument/dialogs/form_cell.h"
#include "instrument/workstation.h"
#include "kit/file_chooser.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "kit/page_set.h"
#include "kit/prompt_handler.h"
#include "kit/report.h"
#include "kit/results_grid.h"
#include "kit/run_progress.h"
#include "kit/series_timer.h"
#include "kit/ui_memory.h"
#include "modes/pesticide/pesticide_record_file.h"
#include "modes/pesticide/pesticide_settings.h"
#include "modes/pesticide/pesticide_table.h"
#include "modes/pesticide/window/form_pesticide_param.h"
#include "records/file_error.h"
#include "records/repeat_series.h"
#include "records/sys_settings.h"

namespace absorbix {

namespace {

// One fixed header row in each grid, matching the single header line of PesticideTable.
constexpr int kHeaderRows = 1;

// Captions in the interface language; the grid and the report both build their tables with them.
TPesticideCaptions Captions() {
    TPesticideCaptions c;
    c.Number = UiText2(QStringLiteral("NO."), QStringLiteral("序号"));
    c.Index = UiText2(QStringLiteral("Index"), QStringLiteral("位置"));
    c.Start = UiText2(QStringLiteral("Zero(Abs)"), QStringLiteral("0分钟(Abs)"));
    c.End = UiText2(QStringLiteral("3 minutes(Abs)"), QStringLiteral("3分钟(Abs)"));
    c.StartTrans = UiText2(QStringLiteral("Zero(T%)"), QStringLiteral("0分钟(T%)"));
    c.EndTrans = UiText2(QStringLiteral("3 minutes(T%)"), QStringLiteral("3分钟(T%)"));
    c.Rate = UiText2(QStringLiteral("R%"), QStringLiteral("抑制率%"));
    c.Blank = UiText2(QStringLiteral("Blank"), QStringLiteral("空白"));
    c.Average = UiText2(QStringLiteral("Avg"), QStringLiteral("平均"));
    return c;
}

// Only 0 and 1 have their own names; every other value shows as slow.
QString SpeedName(int speed) {
    switch (speed) {
    case 0: return UiText2(QStringLiteral("Fast"), QStringLiteral("快"));
    case 1: return UiText2(QStringLiteral("Middle"), QStringLiteral("中"));
    default: return UiText2(QStringLiteral("Slow"), QStringLiteral("慢"));
    }
}

const QString kFilter = QStringLiteral("Pesticide exam data files (*.ptd)");

}  // namespace

TFormPesticide::TFormPesticide(const ModeWindowContext& context, QWidget* parent)
    : TTableWindowOf(context, QStringLiteral("FormPesticide"), QStringLiteral("Pesticide Measurement"), kMaxPages,
                     parent) {
    // Without a workstation the exam is still created, but with a null port.
    port_ = Context().workstation ? Context().workstation->createPort() : nullptr;
    run_.create<TPesticideExam>(this, port_, Context().instrument, this, &TFormPesticide::handleMessage,
                                ProgramFolderPath());
    // Force-reference is switched on here, after a file is loaded, after a lost link and for a new
    // blank page; onExamDone switches it off after every run.
    Exam().SetForceReference(true);
    // Stored parameters replace the exam's own only when the section reports that it has them.
    if (Context().settings && PesticideSettings(*Context().settings).Have())
        Exam().SetParam(PesticideSettings(*Context().settings).Get());
    // Each repeat cycle after the first is started from the series timer's nextScan signal.
    connect(series_, &SeriesTimer::nextScan, this, &TFormPesticide::nextCycle);
    countdown_ = new QTimer(this);
    // One tick per second; onTick counts remaining_ down and starts the end phase at zero.
    countdown_->setInterval(1000);
    connect(countdown_, &QTimer::timeout, this, &TFormPesticide::onTick);
    buildUi();
    if (UseLanguageFile()) ApplyLanguage(this);
    OpenPage();
    updatePanel();
    resize(900, 560);
}

// The timers stop before the runs are released, so no tick or scan signal can start a run on a
// released exam.
TFormPesticide::~TFormPesticide() {
    countdown_->stop();
    series_->stop();
    ReleaseRuns();
}

void TFormPesticide::ReleaseRuns() {
    if (run_) run_->Release();
}

void TFormPesticide::buildUi() {
    QToolBar* bar = buildToolBar();
    buildTables(bar, kHeaderRows, buildPanel());
    // The page set is busy during a run and also during the countdown, when no exam runs but the
    // cycle on measuring_ is still open.
    pages_->setBusyCheck([this] { return Busy() || CountdownRunning(); });
}

QToolBar* TFormPesticide::buildToolBar() {
    QToolBar* bar = newToolBar(QStringLiteral("tbPesticide"));
    addAction(bar, "actStart", QStringLiteral("Start"), [this] { StartCommand(); });
    addAction(bar, "actStop", QStringLiteral("Stop"), [this] { StopCommand(); });
    addAction(bar, "actParam", QStringLiteral("Param"), [this] { ParamCommand(); });
    addDataMenu(bar);
    addReportMenu(bar);
    addAction(bar, "actAverage", QStringLiteral("AVg"), [this] { AverageCommand(); });
    addAction(bar, "actAbsTrans", QStringLiteral("Abs<---->T%"), [this] { ToggleTransmittanceCommand(); });
    addAction(bar, "actGotoLambda", QStringLiteral("Goto Lambda"), [this] { GotoLambdaCommand(); });
    installShortcuts();
    return bar;
}

QWidget* TFormPesticide::buildPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("pnlParam"));
    panel->setFixedWidth(220);
    auto* v = new QVBoxLayout(panel);
    speedLabel_ = new QLabel(panel);
    speedLabel_->setObjectName(QStringLiteral("lblSpeedValue"));
    v->addWidget(speedLabel_);

    auto* params = new QGroupBox(QStringLiteral("Pesticide Parameter"), panel);
    params->setObjectName(QStringLiteral("gbPesticideParam"));
    auto* pv = new QVBoxLayout(params);
    waveLabel_ = new QLabel(params);
    waveLabel_->setObjectName(QStringLiteral("lblWaveValue"));
    decimalsLabel_ = new QLabel(params);
    decimalsLabel_->setObjectName(QStringLiteral("lblDecimalValue"));
    referenceLabel_ = new QLabel(params);
    referenceLabel_->setObjectName(QStringLiteral("lblReferenceValue"));
    pv->addWidget(waveLabel_);
    pv->addWidget(decimalsLabel_);
    pv->addWidget(referenceLabel_);
    v->addWidget(params);

    auto* choice = new QGroupBox(QStringLiteral("Blank/Sample Select"), panel);
    choice->setObjectName(QStringLiteral("rgBlankSample"));
    auto* cv = new QVBoxLayout(choice);
    blank_ = new QRadioButton(QStringLiteral("Blank"), choice);
    blank_->setObjectName(QStringLiteral("rbBlank"));
    sample_ = new QRadioButton(QStringLiteral("Sample"), choice);
    sample_->setObjectName(QStringLiteral("rbSample"));
    blank_->setChecked(true);
    cv->addWidget(blank_);
    cv->addWidget(sample_);
    v->addWidget(choice);

    auto* time = new QGroupBox(QStringLiteral("Time(s)"), panel);
    time->setObjectName(QStringLiteral("gbTime"));
    auto* tv = new QVBoxLayout(time);
    // Shows the full reaction time before the first run.
    countdownLabel_ = new QLabel(QString::number(reactionSeconds_), time);
    countdownLabel_->setObjectName(QStringLiteral("lblCountdown"));
    QFont f = countdownLabel_->font();
    f.setPointSize(f.pointSize() * 2);
    f.setBold(true);
    countdownLabel_->setFont(f);
    countdownLabel_->setAlignment(Qt::AlignCenter);
    tv->addWidget(countdownLabel_);
    v->addWidget(time);
    v->addStretch(1);
    return panel;
}

void TFormPesticide::updatePanel() {
    const TPesticideParam& p = Exam().GetParam();
    speedLabel_->setText(UiText2(QStringLiteral("Scan Speed："), QStringLiteral("扫描速度：")) + SpeedName(p.ScanSpeed));
    // The wavelength comes from the exam in tenths of a nanometre, so 4100 shows as "410.0".
    waveLabel_->setText(UiText2(QStringLiteral("Wavelength(nm): "), QStringLiteral("波长(nm): ")) +
                        QString::number(Exam().RunWavelength() / 10.0, 'f', 1));
    decimalsLabel_->setText(UiText2(QStringLiteral("Decimals："), QStringLiteral("小数位数：")) +
                            QString::number(p.ResultDecimal));
    referenceLabel_->setText(UiText2(QStringLiteral("Reference Test："), QStringLiteral("参比测试：")) +
                             (p.ReferScanRepeat ? UiText2(QStringLiteral("Repeat"), QStringLiteral("每次"))
                                                : UiText2(QStringLiteral("Once"), QStringLiteral("一次"))));
    countdownLabel_->setText(QString::number(remaining_));
    // The blank/sample choice can only change between cycles; the running cycle's choice is held
    // in cycleBlank_.
    const bool idle = !Busy() && !CountdownRunning();
    blank_->setEnabled(idle);
    sample_->setEnabled(idle);
}

bool TFormPesticide::BlankChosen() const { return blank_->isChecked(); }

// Both buttons share one group box, so checking one clears the other.
void TFormPesticide::ChooseBlank(bool blank) { (blank ? blank_ : sample_)->setChecked(true); }

bool TFormPesticide::CountdownRunning() const { return countdown_->isActive(); }

QString TFormPesticide::CountdownText() const { return countdownLabel_->text(); }

// -------------------------------------------------------------------- pages

void TFormPesticide::addRecord(const QString& caption) {
    // A new page takes a copy of the exam's current parameters, and pageTakes later compares new
    // runs against it.
    TPesticideRecord record;
    record.Param = Exam().GetParam();
    record.Caption = caption;
    records_.push_back(record);
}

void TFormPesticide::refresh(int page) {
    // Out-of-range pages are ignored.
    if (page < 0 || page >= PageCount()) return;
    ResultsGrid* grid = Grid(page);
    const std::vector<QStringList> rows = PesticideTable(records_[static_cast<size_t>(page)], Captions(), transmittance_);
    // At least one body row under the header, even for an empty record; the five columns match the
    // table.
    grid->setRowCount(std::max(static_cast<int>(rows.size()), kHeaderRows + 1));
    grid->setColumnCount(5);
    // Cells are cleared before writing, so text from a longer earlier table does not remain.
    grid->clearContents();
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) grid->setCellText(static_cast<int>(r), c, rows[r][c]);
    grid->setFixedRows(kHeaderRows);
}

bool TFormPesticide::pageTakes(int page, const TPesticideParam& p) const {
    // An empty page accepts any run. A page with readings accepts it only with whole cycles and
    // the same cells, wavelength and result type. For example, a page measured on cells {1,2,3}
    // sends a run on {1,2} to a new page.
    const TPesticideRecord& r = Record(page);
    if (r.Points.empty()) return true;
    return r.WholeCycles() && r.Param.SampleCells == p.SampleCells && r.Param.Wavelength == p.Wavelength &&
           r.Param.ResultType == p.ResultType;
}

// ------------------------------------------------------------------- runs

bool TFormPesticide::chooseCells(TPesticideParam& p) {
    // Without a profile the cell count is 0, so ReferenceCopies yields no cells and the start is
    // abandoned.
    const int cellCount = Context().instrument->Profile ? Context().instrument->Profile->CellCount : 0;
    switch (Exam().Scheme()) {
    case TFixedWaveScheme::ZeroSet: {
        std::vector<int> offered(p.SampleCells.begin(), p.SampleCells.end());
        // The dialog is offered the current sample cells; cancelling it or choosing none abandons
        // the start.
        TFormCell dlg(Instrument().typeId(), cellCount, offered, this);
        if (RunDialog(dlg) != QDialog::Accepted || dlg.cells().empty()) return false;
        // The cells are stored in ascending order, whatever order the dialog returns them in.
        p.SampleCells.assign(dlg.cells().rbegin(), dlg.cells().rend());
        std::sort(p.SampleCells.begin(), p.SampleCells.end());
        break;
    }
    case TFixedWaveScheme::ReferenceCopies:
        // Every place but the last, which holds the reference; place 1 the blank.
        p.SampleCells.clear();
        // For example, 8 places give samples 1 to 7, with place 8 as the reference.
        for (int c = 1; c < cellCount; ++c) p.SampleCells.push_back(c);
        if (p.SampleCells.empty()) return false;
        break;
    // Other schemes measure only the first sample cell.
    default: p.SampleCells = {p.FirstSampleCell}; break;
    }
    // In every branch the first sample cell ends up as the lowest chosen cell.
    p.FirstSampleCell = static_cast<uint16_t>(p.SampleCells.front());
    return true;
}

void TFormPesticide::StartCommand() {
    // A second Start is refused during the countdown or while waiting for the next repeat cycle.
    if (CountdownRunning() || series_->waiting()) {
        InformationBox(this, MessageText(kMsgRunning));
        return;
    }
    if (StatusRefused()) return;
    TPesticideParam p = Exam().GetParam();
    if (!chooseCells(p)) return;
    // A page that cannot take the run is replaced by a new one; a negative result from OpenPage
    // stops the start.
    if (!pageTakes(CurrentPage(), p) && OpenPage() < 0) return;
    // A page that already has a blank: No switches to Sample and stays on this page; Yes measures
    // the new blank on a fresh page with a forced reference.
    if (BlankChosen() && Record(CurrentPage()).HasBlankReading()) {
        const Answer a = AskQuestion(this, UiText2(QStringLiteral("Ask"), QStringLiteral("询问")),
                                     UiText2(QStringLiteral("Continue to measure blank?"), QStringLiteral("继续测量空白吗?")),
                                     {Answer::Yes, Answer::No}, Answer::No);
        if (a == Answer::No) {
            ChooseBlank(false);
        } else {
            if (OpenPage() < 0) return;
            Exam().SetForceReference(true);
        }
    }
    // Sample reuses the page's blank, so a page without one is refused.
    if (!BlankChosen() && !Record(CurrentPage()).HasBlankReading()) {
        ErrorBox(this, UiText2(QStringLiteral("Blank/Sample Select is Error!"), QStringLiteral("空白/样品选择错误!")));
        return;
    }
    // The chosen cells go both to the exam and to the page's record, so later starts compare
    // against what was actually measured.
    Exam().SetParam(p);
    measuring_ = CurrentPage();
    records_[static_cast<size_t>(measuring_)].Param = p;
    cycleBlank_ = BlankChosen();
    // The interval is passed only in ScanMode 2; other modes get 0.
    series_->begin(TRepeatSeries(p.ScanMode, p.ReapeatTimes, p.ScanMode == 2 ? p.TimeInterval : 0));
    // Option 1 marks the first cycle of a Start; nextCycle sets 0 for the cycles after it.
    Exam().SetRunOption(1);
    beginCycle();
}

void TFormPesticide::beginCycle() {
    TPesticideRecord& r = records_[static_cast<size_t>(measuring_)];
    // Cycles read from a file keep the blanks they are taken to have.
    for (int c = static_cast<int>(r.CycleHasBlank.size()); c < r.CycleCount(); ++c) r.CycleHasBlank.push_back(r.HasBlank(c));
    // Entries past the whole cycles, for example from a broken-off cycle, are dropped, and one is
    // appended for the new cycle. For example, 2 whole cycles with entries [true] become [true,
    // x], then three entries.
    r.CycleHasBlank.resize(static_cast<size_t>(r.CycleCount()));
    r.CycleHasBlank.push_back(cycleBlank_);
    // Each cycle begins in the start phase with a full countdown.
    phase_ = 1;
    remaining_ = reactionSeconds_;
    // Switches the view to the page being measured.
    pages_->select(measuring_);
    startRun();
}

void TFormPesticide::startRun() {
    updatePanel();
    progress()->begin();
    // When the exam will not start, the progress is cancelled and the panel redrawn; the cycle's
    // CycleHasBlank entry stays.
    if (!Exam().Start()) {
        progress()->cancel();
        Prompts().startFailed(Exam());
        updatePanel();
        return;
    }
    // phase_ 1 is the start phase, 0 the end phase.
    showStatus(phase_ == 1 ? UiText2(QStringLiteral("Measuring the start values..."), QStringLiteral("正在测量起始值..."))
                           : UiText2(QStringLiteral("Measuring the end values..."), QStringLiteral("正在测量终止值...")));
}

void TFormPesticide::nextCycle() {
    // Ignores a scan signal when no page is measured or its last cycle is not complete, for
    // example when an interval ends while the previous end phase is still pending.
    if (measuring_ < 0 || !Record(measuring_).WholeCycles()) return;
    Exam().SetRunOption(0);
    beginCycle();
}

void TFormPesticide::onTick() {
    // The guard keeps remaining_ at 0 if the reaction time is zero or less. With 180 seconds, the
    // 180th tick reaches 0 and starts the end phase.
    if (remaining_ > 0) --remaining_;
    countdownLabel_->setText(QString::number(remaining_));
    if (remaining_ > 0) return;
    countdown_->stop();
    // Set before startRun, so the status text and onExamDone both see the end phase.
    phase_ = 0;
    startRun();
}

void TFormPesticide::StopCommand() {
    // Stop ends the countdown too: the cycle's end phase is not measured.
    countdown_->stop();
    series_->stop();
    Exam().Stop();
    Prompts().closeWaitBoxes();
    progress()->cancel();
    // Back to the start phase; the cycle's readings stay on the page, and because its cycles are
    // no longer whole, pageTakes sends the next Start to a new page.
    phase_ = 1;
    remaining_ = reactionSeconds_;
    updatePanel();
    showStatus(QString());
}

bool TFormPesticide::RunActive() const {
    // Also active during the countdown and while waiting for a repeat, when no exam runs.
    return Exam().ExamState == esRunning || CountdownRunning() || RepeatWaiting();
}

void TFormPesticide::StopForClose() { StopCommand(); }

void TFormPesticide::handleMessage(const ExamMessage& m) {
    // holdWhileAsking gets a callback that re-enters handleMessage with a held message; when it
    // returns true, the message is not handled now.
    if (holdWhileAsking(m, [this](const ExamMessage& held) { handleMessage(held); })) return;
    trackProgress(m, Exam());
    // Messages taken by the prompt handler go no further, but messageHandled is still emitted for
    // every message not held.
    if (!Prompts().handle(m, Exam())) {
        switch (m.id) {
        case WM_EXAM_POINT: onPoint(m); break;
        case WM_EXAM_DONE: onExamDone(); break;
        case WM_EXAM_LINK_LOST:
            countdown_->stop();
            series_->stop();
            // After a lost link, the next run measures the reference again.
            Exam().SetForceReference(true);
            Prompts().linkLost(m);
            updatePanel();
            break;
        default: break;
        }
    }
    emit messageHandled(m.id);
}

void TFormPesticide::onPoint(const ExamMessage& m) {
    // Readings that arrive with no valid measuring page are dropped.
    if (measuring_ < 0 || measuring_ >= PageCount()) return;
    TExamPoint point;
    {
        auto& data = Exam().WaveData();
        // The point is copied out under the data lock, which is released before the record and
        // grid are touched.
        auto l = data.lock();
        if (!TExamData::InRange(m.index, data.Points)) return;
        point = data.Points[static_cast<size_t>(m.index)];
    }
    records_[static_cast<size_t>(measuring_)].Points.push_back(point);
    // Each reading marks the page unsaved and redraws it.
    markUnsaved(measuring_);
    refresh(measuring_);
}

void TFormPesticide::onExamDone() {
    Prompts().closeWaitBoxes();
    if (measuring_ < 0 || measuring_ >= PageCount()) return;
    TPesticideRecord& r = records_[static_cast<size_t>(measuring_)];
    {
        auto l = Exam().Data->lock();
        // Every run overwrites the time, so the record keeps the end time of its last run.
        r.AcquiredAt = Exam().Data->EndTime;
    }
    const TPesticideParam p = Exam().GetParam();
    if (Context().settings) {
        // Parameters are written to the settings after every run, start phases included.
        PesticideSettings(*Context().settings).Set(p);
        Context().settings->Save();
    }
    // Only the next run after a reset forces the reference.
    Exam().SetForceReference(false);
    // Auto-save happens after every run, so a page is saved between the phases too.
    if (p.SaveMode == 0) autoSave();
    if (phase_ == 1) {
        // The reaction runs: the end phase follows the countdown.
        remaining_ = reactionSeconds_;
        // The countdown starts the end phase from onTick.
        countdown_->start();
        updatePanel();
        showStatus(UiText2(QStringLiteral("Reaction time..."), QStringLiteral("反应中...")));
        return;
    }
    // A cycle is complete; the label keeps showing the countdown's end.
    phase_ = 1;
    // The series goes on only in a repeat mode while series_ reports scanEnded; otherwise this was
    // the last cycle.
    const bool seriesGoesOn = p.ScanMode != 0 && series_->scanEnded();
    // An average row is added once, after the last cycle, when DoAverage is set.
    if (!seriesGoesOn && p.DoAverage) r.AddAverage();
    refresh(measuring_);
    updatePanel();
    showStatus(seriesGoesOn ? UiText2(QStringLiteral("Waiting for the next cycle..."), QStringLiteral("等待下一周期..."))
                            : QString());
    // Manual save asks once at the end of the series, with No as the default answer.
    if (!seriesGoesOn && p.SaveMode == 1) {
        const Answer a = AskQuestion(this, UiText2(QStringLiteral("Ask"), QStringLiteral("询问")),
                                     UiText2(QStringLiteral("Save the current data?"), QStringLiteral("保存当前数据吗?")),
                                     {Answer::Yes, Answer::No}, Answer::No);
        if (a == Answer::Yes) SaveCommand();
    }
}

void TFormPesticide::AverageCommand() {
    if (refuseWhenBusy()) return;
    const int page = CurrentPage();
    if (page < 0) return;
    // Adds an average over the page's current rows, even if one is already there.
    records_[static_cast<size_t>(page)].AddAverage();
    refresh(page);
}

void TFormPesticide::ToggleTransmittanceCommand() {
    // The toggle applies to every page and to later reports.
    transmittance_ = !transmittance_;
    for (int page = 0; page < PageCount(); ++page) refresh(page);
}

void TFormPesticide::autoSave() {
    if (measuring_ < 0) return;
    // Builds the file name from PesticideFileName; nothing is saved before any page has been
    // measured.
    const QString name = TRepeatSeries::FileName(Exam().GetParam().PesticideFileName, 1, false, eftPesticide);
    SavePageTo(name);
}

// -------------------------------------------------------------- parameters

void TFormPesticide::ParamCommand() {
    if (refuseWhenBusy()) return;
    // The countdown is refused here on its own, apart from refuseWhenBusy.
    if (CountdownRunning()) {
        InformationBox(this, MessageText(kMsgRunning));
        return;
    }
    // Without an instrument profile the dialog has no wavelength limits, so nothing opens.
    if (!Context().instrument->Profile) return;
    TFormPesticideParam dlg(*Context().instrument->Profile, Exam().GetParam(), this);
    if (RunDialog(dlg) != QDialog::Accepted) return;
    ApplyParam(dlg.param());
}

void TFormPesticide::ApplyParam(const TPesticideParam& p) {
    // New parameters reach the exam and the settings; the records already on pages keep their own.
    Exam().SetParam(p);
    if (Context().settings) {
        PesticideSettings(*Context().settings).Set(p);
        Context().settings->Save();
    }
    updatePanel();
}

void TFormPesticide::GotoLambdaCommand() {
    if (StatusRefused()) return;
    if (Context().gotoWavelength) Context().gotoWavelength(this);
}

// ------------------------------------------------------------------- files

QString TFormPesticide::dataFileFilter() const { return kFilter; }

void TFormPesticide::writeRecord(int page, const QString& fileName) const { SavePesticideRecord(fileName, Record(page)); }

TPesticideRecord TFormPesticide::loadRecord(const QString& fileName) const {
    return LoadPesticideRecord(fileName, ProgramFolderPath());
}

void TFormPesticide::recordLoaded(int page) {
    // A loaded page's parameters become the exam's, and the next run forces the reference.
    Exam().SetParam(Record(page).Param);
    Exam().SetForceReference(true);
    updatePanel();
}

bool TFormPesticide::BuildReport(TReport& report) {
    // No report is built when the "Pesticide_" template cannot be loaded.
    if (!LoadReportTemplate(report, QStringLiteral("Pesticide_"))) return false;
    const int page = CurrentPage();
    if (page < 0) return false;
    const TPesticideRecord& r = Record(page);
    // For example, wavelength 4100 in absorbance mode gives "Abs 410.0nm".
    report.setValue(QStringLiteral("mmDataMode"), QStringLiteral("%1 %2nm")
                                                      .arg(transmittance_ ? QStringLiteral("T%") : QStringLiteral("Abs"))
                                                      .arg(r.Param.Wavelength / 10.0, 0, 'f', 1));
    report.setValue(QStringLiteral("mmScanSpeed"), SpeedName(r.Param.ScanSpeed));
    report.setValue(QStringLiteral("mmMeasureTime"), r.AcquiredAt.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    // The same rows as the grid, header included, in the current absorbance or transmittance view.
    const std::vector<QStringList> rows = PesticideTable(r, Captions(), transmittance_);
    TextTable table(static_cast<int>(rows.size()), 5);
    for (size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < rows[i].size(); ++c) table.SetCell(static_cast<int>(i), c, rows[i][c]);
    report.setRows(table, 1);
    return true;
}

std::optional<TExportDocument> TFormPesticide::exportDocument(int page) const {
    return PesticideExportDocument(Record(page), exportSource());
}

}  // namespace absorbix
