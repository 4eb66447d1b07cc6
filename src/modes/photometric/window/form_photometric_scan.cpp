/*
 * Runs photometric measurements into pages, each page holding a TPhotometricRecord. StartCommand
 * chooses cells, picks or opens a page whose table fits the parameters, stores that page in
 * measuring_ and starts a repeat series. Readings arrive through appendReading and readingsAdded,
 * which extend and redraw the measured page. runEnded stores the parameters and end time, saves
 * the settings, advances the series, adds averages and auto-saves. The parameter dialog, loaded
 * files and zeroing all change the exam's parameters, which the next run measures with.
 */
#include "modes/photometric/window/form_photometric_scan.h"
#include "modes/photometric/photometric_export.h"

#include "modes/photometric/photometric_journal.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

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

// PhotometricTable starts with two header rows; the grid and FillGrid are told so they treat those
// rows as headers.
constexpr int kHeaderRows = 2;

// The captions follow the user interface language, so grid and report headers change with it.
TPhotometricCaptions Captions() {
    TPhotometricCaptions c;
    c.Average = UiText2(QStringLiteral("Avg"), QStringLiteral("平均"));
    c.Number = UiText2(QStringLiteral("NO."), QStringLiteral("序号"));
    c.Index = UiText2(QStringLiteral("Index"), QStringLiteral("位置"));
    c.Mode = UiText2(QStringLiteral("Mode"), QStringLiteral("模式"));
    return c;
}

}  // namespace

// Forces a reference on the first run; runEnded clears this and recordLoaded sets it again. Stored
// settings replace the exam's parameters before the first page opens, so that page's record starts
// with them. Each series tick starts its run with beginRun(0), while StartCommand uses
// beginRun(1).
TFormPhotometricScan::TFormPhotometricScan(const ModeWindowContext& context, QWidget* parent)
    : TTableWindowOf(context, QStringLiteral("FormPhotometricScan"), QStringLiteral("Photometric Measurement"),
                     kMaxPages, parent) {
    run_.create<TPhotometricExam>(this, port_, Context().instrument, this, &TFormPhotometricScan::handleRunMessage,
                                  ProgramFolderPath());
    Exam().SetForceReference(true);
    if (Context().settings && PhotometricSettings(*Context().settings).Have())
        Exam().SetParam(PhotometricSettings(*Context().settings).Get());
    connect(series_, &SeriesTimer::nextScan, this, [this] { beginRun(0); });
    buildUi();
    if (UseLanguageFile()) ApplyLanguage(this);
    OpenPage();
    resize(900, 560);
}

// The series is stopped before the runs are released, so no later nextScan reaches beginRun on a
// released exam.
TFormPhotometricScan::~TFormPhotometricScan() {
    series_->stop();
    ReleaseRuns();
}

void TFormPhotometricScan::ReleaseRuns() {
    releaseZeroing();
    if (run_) run_->Release();
}

void TFormPhotometricScan::buildUi() { buildTables(buildToolBar(), kHeaderRows); }

QToolBar* TFormPhotometricScan::buildToolBar() {
    QToolBar* bar = buildRunToolBar(QStringLiteral("tbPhotometric"), QStringLiteral("Goto Lambda"));
    return bar;
}

// -------------------------------------------------------------------- pages

void TFormPhotometricScan::addRecord(const QString& caption) {
    TPhotometricRecord record;
    record.Param = Exam().GetParam();
    record.Caption = caption;
    records_.push_back(record);
}

// The whole table is rebuilt from the record each time, so the grid always matches what the file,
// report and export show.
void TFormPhotometricScan::refresh(int page) {
    if (page < 0 || page >= PageCount()) return;
    FillGrid(Grid(page), PhotometricTable(records_[static_cast<size_t>(page)], Captions()), kHeaderRows);
}

// An empty page fits any parameters. Otherwise the waves, formulas and data mode must match so the
// columns line up; e.g. switching from Abs to T% makes StartCommand open a new page.
bool TFormPhotometricScan::pageFits(int page, const TPhotometricParam& p) const {
    const TPhotometricRecord& r = Record(page);
    return r.Points.empty() || (r.Param.Waves == p.Waves && r.Param.Formulas == p.Formulas &&
                                r.Param.ResultType == p.ResultType);
}

// ------------------------------------------------------------------- runs

bool TFormPhotometricScan::openPageForNewCorrection() {
    // OpenPage returns a negative value when no page could be opened.
    return Record(CurrentPage()).Points.empty() || OpenPage() >= 0;
}

void TFormPhotometricScan::onZeroingComplete(const std::vector<int>& cells) {
    TPhotometricParam p = Exam().GetParam();
    p.SampleCells.assign(cells.begin(), cells.end());
    Exam().SetParam(p);
}

// Only SampleCells is passed on, so chooseCells can change nothing else in p.
bool TFormPhotometricScan::chooseCells(TPhotometricParam& p) { return TFixedWaveWindow::chooseCells(p.SampleCells); }

// If the cell choice is refused, the exam gets back the parameters copied before it. A page that
// does not fit and no new page available also stops the start. Repeat mode counts ReapeatTimes
// runs at TimeInterval; otherwise the series holds a single run.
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
    if (beginRun(1)) showStatus(QStringLiteral("Measuring..."));
}

// The record's parameters are refreshed with each reading, so the table headers always match the
// run that produced the rows.
void TFormPhotometricScan::appendReading(int page, const TExamPoint& point) {
    TPhotometricRecord& r = records_[static_cast<size_t>(page)];
    r.Param = Exam().GetParam();
    r.Points.push_back(point);
}

void TFormPhotometricScan::readingsAdded(int page) {
    markUnsaved(page);
    refresh(page);
}

// The end time is read under the exam data's lock. scanEnded reports whether another run of the
// series follows; the average is added only after the last run and only when DoAverage is set.
// Auto save runs after every run of a series, not only the last.
void TFormPhotometricScan::runEnded() {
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

// The file name is derived from PhotFileName through TRepeatSeries::FileName, and the page caption
// is updated only when the save succeeds.
void TFormPhotometricScan::autoSave() {
    if (measuring_ < 0) return;
    const QString name =
        TRepeatSeries::FileName(Exam().GetParam().PhotFileName, 1, false, eftPhotometric);
    if (SavePageTo(name)) pages_->setCaption(measuring_, records_[static_cast<size_t>(measuring_)].Caption);
}

// -------------------------------------------------------------- parameters

void TFormPhotometricScan::ParamCommand() {
    // Nothing opens without an instrument profile. OK only changes the exam and settings; the
    // pages stay as they are, and pageFits decides at the next start whether a new page is needed.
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
    startZeroing(Exam().GetParam().Waves, Exam().GetParam().SampleCells);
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
    // A loaded method measures its reference again on the next run, as on the first run of the
    // window.
    Exam().SetForceReference(true);
}

bool TFormPhotometricScan::RecoverRun(const TJournalContents& journal) { return placeRecovered(PhotometricRecordFromJournal(journal)); }

// Returns false when the "pho_" template cannot be loaded or there is no current page. Otherwise
// it fills the data mode, the acquisition time and the same table the grid shows.
bool TFormPhotometricScan::BuildReport(TReport& report) {
    if (!LoadReportTemplate(report, QStringLiteral("pho_"))) return false;
    const int page = CurrentPage();
    if (page < 0) return false;
    const TPhotometricRecord& r = Record(page);
    report.setValue(QStringLiteral("mmDataMode"), r.Param.ResultType == 1 ? QStringLiteral("T%") : QStringLiteral("Abs"));
    report.setValue(QStringLiteral("mmMeasureTime"), r.AcquiredAt.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    SetReportRows(report, PhotometricTable(r, Captions()));
    return true;
}

std::optional<TExportDocument> TFormPhotometricScan::exportDocument(int page) const {
    return PhotometricExportDocument(Record(page), exportSource());
}

}  // namespace absorbix
