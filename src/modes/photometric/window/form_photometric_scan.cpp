#include "modes/photometric/window/form_photometric_scan.h"

#include "modes/photometric/photometric_journal.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "instrument/auto_zero_exam.h"
#include "instrument/dialogs/form_cell.h"
#include "instrument/instrument_tables.h"
#include "instrument/workstation.h"
#include "kit/file_chooser.h"
#include "kit/run_progress.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "kit/ui_memory.h"
#include "kit/page_set.h"
#include "kit/prompt_handler.h"
#include "kit/report.h"
#include "kit/results_grid.h"
#include "kit/series_timer.h"
#include "modes/photometric/photometric_record_file.h"
#include "modes/photometric/photometric_settings.h"
#include "modes/photometric/photometric_table.h"
#include "modes/photometric/window/form_photometric_param.h"
#include "records/file_error.h"
#include "records/repeat_series.h"
#include "records/sys_settings.h"

namespace absorbix {

namespace {

constexpr int kHeaderRows = 2;

TPhotometricCaptions Captions() {
    TPhotometricCaptions c;
    c.Average = UiText2(QStringLiteral("Avg"), QStringLiteral("平均"));
    c.Number = UiText2(QStringLiteral("NO."), QStringLiteral("序号"));
    c.Index = UiText2(QStringLiteral("Index"), QStringLiteral("位置"));
    c.Mode = UiText2(QStringLiteral("Mode"), QStringLiteral("模式"));
    return c;
}

QString ZeroFirstText() { return UiText2(QStringLiteral("Please Perform Zeroing First!"), QStringLiteral("请先调零!")); }

}  // namespace

TFormPhotometricScan::TFormPhotometricScan(const ModeWindowContext& context, QWidget* parent)
    : TTableWindowOf(context, QStringLiteral("FormPhotometricScan"), QStringLiteral("Photometric Measurement"),
                     kMaxPages, parent) {
    port_ = Context().workstation ? Context().workstation->createPort() : nullptr;
    run_.create<TPhotometricExam>(this, port_, Context().instrument, this, &TFormPhotometricScan::handleMessage,
                                  ProgramFolderPath());
    Exam().SetForceReference(true);
    if (Context().settings && PhotometricSettings(*Context().settings).Have())
        Exam().SetParam(PhotometricSettings(*Context().settings).Get());
    if (Capabilities().Cells == TCellScheme::ReferenceCopies) {
        auto l = Tables().lock();
        Tables().PhotoZeroCells.clear();
    }
    connect(series_, &SeriesTimer::nextScan, this, &TFormPhotometricScan::nextRun);
    buildUi();
    if (UseLanguageFile()) ApplyLanguage(this);
    OpenPage();
    resize(900, 560);
}

TFormPhotometricScan::~TFormPhotometricScan() {
    series_->stop();
    ReleaseRuns();
}

void TFormPhotometricScan::ReleaseRuns() {
    zero_.release();
    if (run_) run_->Release();
}

void TFormPhotometricScan::buildUi() { buildTables(buildToolBar(), kHeaderRows); }

QToolBar* TFormPhotometricScan::buildToolBar() {
    QToolBar* bar = newToolBar(QStringLiteral("tbPhotometric"));
    addAction(bar, "actStart", QStringLiteral("Start"), [this] { StartCommand(); });
    addAction(bar, "actStop", QStringLiteral("Stop"), [this] { StopCommand(); });
    addAction(bar, "actParam", QStringLiteral("Param"), [this] { ParamCommand(); });
    addDataMenu(bar);
    addReportMenu(bar);
    addAction(bar, "actZero", QStringLiteral("Zero"), [this] { ZeroCommand(); });
    addAction(bar, "actGotoLambda", QStringLiteral("Goto Lambda"), [this] { GotoLambdaCommand(); });
    installShortcuts();
    return bar;
}

// -------------------------------------------------------------------- pages

void TFormPhotometricScan::addRecord(const QString& caption) {
    TPhotometricRecord record;
    record.Param = Exam().GetParam();
    record.Caption = caption;
    records_.push_back(record);
}

void TFormPhotometricScan::refresh(int page) {
    if (page < 0 || page >= PageCount()) return;
    ResultsGrid* grid = Grid(page);
    const std::vector<QStringList> rows = PhotometricTable(records_[static_cast<size_t>(page)], Captions());
    int columns = 0;
    for (const QStringList& r : rows) columns = std::max(columns, static_cast<int>(r.size()));
    grid->setRowCount(std::max(static_cast<int>(rows.size()), kHeaderRows + 1));
    grid->setColumnCount(columns);
    grid->clearContents();
    for (size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) grid->setCellText(static_cast<int>(r), c, rows[r][c]);
    grid->setFixedRows(kHeaderRows);
}

bool TFormPhotometricScan::pageFits(int page, const TPhotometricParam& p) const {
    const TPhotometricRecord& r = Record(page);
    return r.Points.empty() || (r.Param.Waves == p.Waves && r.Param.Formulas == p.Formulas &&
                                r.Param.ResultType == p.ResultType);
}

// ------------------------------------------------------------------- runs

bool TFormPhotometricScan::chooseCells(TPhotometricParam& p) {
    const int typeId = Instrument().typeId();
    const int cellCount = Context().instrument->Profile ? Context().instrument->Profile->CellCount : 0;
    const TFixedWaveScheme scheme = Exam().Scheme();
    if (scheme == TFixedWaveScheme::ZeroSet) {
        std::vector<int> zeroed;
        bool empty;
        {
            auto l = Tables().lock();
            zeroed = Tables().PhotoZeroCells;
            empty = Tables().PhotoZeroTable.empty();
        }
        TPhotometricParam check = p;
        check.SampleCells.assign(zeroed.begin(), zeroed.end());
        Exam().SetParam(check);
        // A zero set of other wavelengths would pair readings with the wrong references.
        if (empty || zeroed.empty() || !Exam().ZeroSetFits()) {
            InformationBox(this, ZeroFirstText());
            return false;
        }
        TFormCell dlg(typeId, cellCount, zeroed, this);
        if (RunDialog(dlg) != QDialog::Accepted || dlg.cells().empty()) return false;
        p.SampleCells.assign(dlg.cells().rbegin(), dlg.cells().rend());
        return true;
    }
    if (scheme == TFixedWaveScheme::ReferenceCopies) {
        std::vector<int> offered;
        {
            auto l = Tables().lock();
            offered = Tables().PhotoZeroCells;
        }
        const bool noneZeroed = offered.empty();
        if (noneZeroed) offered.assign(p.SampleCells.begin(), p.SampleCells.end());
        TFormCell dlg(typeId, cellCount, offered, this);
        if (RunDialog(dlg) != QDialog::Accepted || dlg.cells().empty()) return false;
        p.SampleCells.assign(dlg.cells().rbegin(), dlg.cells().rend());
        if (firstRun_ || noneZeroed) Exam().SetForceReference(true);
        return true;
    }
    bool correction = false;
    std::vector<int> corrCells;
    {
        auto l = Tables().lock();
        correction = Tables().CellCorrOn;
        corrCells = Tables().CellCorrCells;
    }
    if (!firstRun_ && correction != correctionOfLastRun_) {
        // Readings with and without the correction do not belong on one page.
        if (!Record(CurrentPage()).Points.empty() && OpenPage() < 0) return false;
        Exam().SetForceReference(true);
    }
    correctionOfLastRun_ = correction;
    if (scheme == TFixedWaveScheme::StoredReference) {
        std::vector<int32_t> cells;
        for (int c : corrCells)
            if (!Capabilities().IsCorrectionReference(c, cellCount)) cells.push_back(c);
        if (cells.empty()) {
            InformationBox(this, MessageText(kMsgEmendateCell));
            return false;
        }
        Exam().SetCorrectionCells(cells);
    }
    return true;
}

void TFormPhotometricScan::StartCommand() {
    if (StatusRefused()) return;
    TPhotometricParam p = Exam().GetParam();
    const TPhotometricParam before = p;
    if (!chooseCells(p)) {
        Exam().SetParam(before);
        return;
    }
    if (!pageFits(CurrentPage(), p) && OpenPage() < 0) return;
    Exam().SetParam(p);
    measuring_ = CurrentPage();
    series_->begin(TRepeatSeries(p.ScanMode == 1 ? TRepeatSeries::kCounted : TRepeatSeries::kOnce, p.ReapeatTimes,
                                 p.TimeInterval));
    Exam().SetRunOption(1);
    progress()->begin();
    if (!Exam().Start()) {
        progress()->cancel();
        Prompts().startFailed(Exam());
        return;
    }
    showStatus(QStringLiteral("Measuring..."));
}

void TFormPhotometricScan::nextRun() {
    Exam().SetRunOption(0);
    progress()->begin();
    if (!Exam().Start()) {
        progress()->cancel();
        Prompts().startFailed(Exam());
    }
}

void TFormPhotometricScan::StopCommand() {
    series_->stop();
    if (zero_) {
        zero_->Stop();
        zero_.release();
    }
    Exam().Stop();
    Prompts().closeWaitBoxes();
    progress()->cancel();
    showStatus(QString());
}

bool TFormPhotometricScan::RepeatWaiting() const { return series_->waiting(); }

bool TFormPhotometricScan::RunActive() const {
    return Exam().ExamState == esRunning || RepeatWaiting() || (zero_ && zero_->ExamState == esRunning);
}

void TFormPhotometricScan::StopForClose() { StopCommand(); }

void TFormPhotometricScan::handleMessage(const ExamMessage& m) {
    if (holdWhileAsking(m, [this](const ExamMessage& held) { handleMessage(held); })) return;
    trackProgress(m, Exam());
    if (!Prompts().handle(m, Exam())) {
        switch (m.id) {
        case WM_EXAM_POINT: onPoint(m); break;
        case WM_EXAM_FORMULA: refresh(measuring_); break;
        case WM_ZEROING_DONE: {
            // A cell changer's reference pass: these cells are zeroed now.
            auto l = Tables().lock();
            Tables().PhotoZeroCells.assign(Exam().Param.SampleCells.begin(), Exam().Param.SampleCells.end());
            Tables().PhotoZeroWaves.assign(Exam().Param.Waves.begin(), Exam().Param.Waves.end());
            break;
        }
        case WM_EXAM_DONE: onExamDone(); break;
        case WM_EXAM_LINK_LOST:
            series_->stop();
            Exam().SetForceReference(true);
            Prompts().linkLost(m);
            break;
        default: break;
        }
    }
    emit messageHandled(m.id);
}

void TFormPhotometricScan::onPoint(const ExamMessage& m) {
    if (measuring_ < 0 || measuring_ >= PageCount()) return;
    const std::optional<TExamPoint> point = Exam().WaveData().StoredPoint(m.index);
    if (!point) return;
    TPhotometricRecord& r = records_[static_cast<size_t>(measuring_)];
    r.Param = Exam().GetParam();
    r.Points.push_back(*point);
    markUnsaved(measuring_);
    refresh(measuring_);
}

void TFormPhotometricScan::onExamDone() {
    Prompts().closeWaitBoxes();
    if (measuring_ >= 0 && measuring_ < PageCount()) {
        TPhotometricRecord& r = records_[static_cast<size_t>(measuring_)];
        r.Param = Exam().GetParam();
        {
            auto l = Exam().Data->lock();
            r.AcquiredAt = Exam().Data->EndTime;
        }
    }
    if (Context().settings) {
        PhotometricSettings(*Context().settings).Set(Exam().GetParam());
        Context().settings->Save();
    }
    Exam().SetForceReference(false);
    firstRun_ = false;
    const TPhotometricParam& p = Exam().GetParam();
    bool seriesGoesOn = false;
    if (p.ScanMode == 1) seriesGoesOn = series_->scanEnded();
    if (!seriesGoesOn && p.DoAverage && measuring_ >= 0) records_[static_cast<size_t>(measuring_)].AddAverage();
    refresh(measuring_);
    if (p.SaveMode == 0) autoSave();
    showStatus(seriesGoesOn ? QStringLiteral("Waiting for the next run...") : QString());
}

void TFormPhotometricScan::autoSave() {
    if (measuring_ < 0) return;
    const QString name =
        TRepeatSeries::FileName(Exam().GetParam().PhotFileName, 1, false, eftPhotometric);
    if (SavePageTo(name)) pages_->setCaption(measuring_, records_[static_cast<size_t>(measuring_)].Caption);
}

// -------------------------------------------------------------- parameters

void TFormPhotometricScan::ParamCommand() {
    if (refuseWhenBusy()) return;
    if (!Context().instrument->Profile) return;
    TFormPhotometricParam dlg(*Context().instrument->Profile, Exam().GetParam(), this);
    if (RunDialog(dlg) != QDialog::Accepted) return;
    ApplyParam(dlg.param());
}

void TFormPhotometricScan::ApplyParam(const TPhotometricParam& p) {
    Exam().SetParam(p);
    if (Context().settings) {
        PhotometricSettings(*Context().settings).Set(p);
        Context().settings->Save();
    }
}

// -------------------------------------------------------------------- zero

void TFormPhotometricScan::ZeroCommand() {
    if (StatusRefused()) return;
    const TPhotometricParam& p = Exam().GetParam();
    std::vector<int> cells(p.SampleCells.begin(), p.SampleCells.end());
    if (Capabilities().MultiCell()) {
        const int cellCount = Context().instrument->Profile ? Context().instrument->Profile->CellCount : 0;
        TFormCell dlg(Instrument().typeId(), cellCount, cells, this);
        if (RunDialog(dlg) != QDialog::Accepted || dlg.cells().empty()) return;
        cells.assign(dlg.cells().rbegin(), dlg.cells().rend());
    }
    {
        auto l = Tables().lock();
        Tables().PhotoZeroWaves.assign(p.Waves.begin(), p.Waves.end());
        Tables().PhotoZeroCells = cells;
    }
    zeroCells_ = cells;
    auto* zero = zero_.create<TAutoZeroExam>(this, port_, Context().instrument, this,
                                             &TFormPhotometricScan::handleZeroMessage);
    progress()->begin();
    if (!zero->Start()) {
        progress()->cancel();
        Prompts().startFailed(*zero);
        zero_.release();
    }
}

void TFormPhotometricScan::handleZeroMessage(const ExamMessage& m) {
    if (zero_) trackProgress(m, *zero_.exam());
    if (zero_ && Prompts().handle(m, *zero_.exam())) {
        emit messageHandled(m.id);
        return;
    }
    switch (m.id) {
    case WM_ZEROING_DONE:
        Prompts().closeWaitBoxes();
        if (Capabilities().ZeroingDoneEndsRun) {
            progress()->finish();  // the window ends this run: no 0x501 follows
            zero_->Stop();
            zero_.release();
            TPhotometricParam p = Exam().GetParam();
            p.SampleCells.assign(zeroCells_.begin(), zeroCells_.end());
            Exam().SetParam(p);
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

void TFormPhotometricScan::GotoLambdaCommand() {
    if (StatusRefused()) return;
    if (Context().gotoWavelength) Context().gotoWavelength(this);
}

// ------------------------------------------------------------------- files

QString TFormPhotometricScan::dataFileFilter() const { return QStringLiteral("Photometric scan data files (*.pmd)"); }

void TFormPhotometricScan::writeRecord(int page, const QString& fileName) const {
    SavePhotometricRecord(fileName, Record(page));
}

TPhotometricRecord TFormPhotometricScan::loadRecord(const QString& fileName) const {
    return LoadPhotometricRecord(fileName, ProgramFolderPath());
}

void TFormPhotometricScan::recordLoaded(int page) {
    // The loaded method is the one the next run measures with.
    Exam().SetParam(Record(page).Param);
    Exam().SetForceReference(true);
}

bool TFormPhotometricScan::RecoverRun(const TJournalContents& journal) {
    TPhotometricRecord record = PhotometricRecordFromJournal(journal);
    if (record.Points.empty()) return false;
    const int page = pageToFill();
    if (page < 0) return false;
    record.Caption = QStringLiteral("%1 (%2)").arg(DataPageCaption(page + 1),
                                                   UiText2(QStringLiteral("recovered"), QStringLiteral("已恢复")));
    records_[static_cast<size_t>(page)] = record;
    // No file holds it: the close rules ask before it is lost again.
    markUnsaved(page);
    pages_->setCaption(page, record.Caption);
    refresh(page);
    Exam().SetParam(record.Param);
    Exam().SetForceReference(true);
    return true;
}

bool TFormPhotometricScan::BuildReport(TReport& report) {
    if (!LoadReportTemplate(report, QStringLiteral("pho_"))) return false;
    const int page = CurrentPage();
    if (page < 0) return false;
    const TPhotometricRecord& r = Record(page);
    report.setValue(QStringLiteral("mmDataMode"), r.Param.ResultType == 1 ? QStringLiteral("T%") : QStringLiteral("Abs"));
    report.setValue(QStringLiteral("mmMeasureTime"), r.AcquiredAt.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    const std::vector<QStringList> rows = PhotometricTable(r, Captions());
    int columns = 0;
    for (const QStringList& row : rows) columns = std::max(columns, static_cast<int>(row.size()));
    TextTable table(static_cast<int>(rows.size()), columns);
    for (size_t i = 0; i < rows.size(); ++i)
        for (int c = 0; c < rows[i].size(); ++c) table.SetCell(static_cast<int>(i), c, rows[i][c]);
    report.setRows(table, 1);
    return true;
}

}  // namespace absorbix
