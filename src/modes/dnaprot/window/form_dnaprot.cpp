/*
 * Window holding pages of TDNAProtRecord and one TDNAProtExam run. StartCommand chooses the cells,
 * opens a new page when the setup no longer matches the current one, and starts the repeat series.
 * Readings arrive through appendReading and readingsAdded. runEnded stores the final parameters
 * and end time on the measured page, saves the settings and may autosave. The dialog, the zeroing
 * step and file loads all change the exam's parameters, and each parameter change that leaves the
 * page forces a new reference measurement.
 */
#include "modes/dnaprot/window/form_dnaprot.h"
#include "modes/dnaprot/dnaprot_export.h"

#include <QFileInfo>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include "kit/language_file.h"
#include "kit/message_box.h"
#include "kit/page_set.h"
#include "kit/prompt_handler.h"
#include "kit/report.h"
#include "kit/results_grid.h"
#include "kit/run_progress.h"
#include "kit/series_timer.h"
#include "kit/ui_memory.h"
#include "modes/dnaprot/dnaprot_journal.h"
#include "modes/dnaprot/dnaprot_record_file.h"
#include "modes/dnaprot/dnaprot_settings.h"
#include "modes/dnaprot/dnaprot_table.h"
#include "modes/dnaprot/window/form_dnaprot_param.h"
#include "records/file_error.h"
#include "records/repeat_series.h"
#include "records/sys_settings.h"

namespace absorbix {

namespace {

constexpr int kHeaderRows = 2;

TDNAProtCaptions Captions() {
    TDNAProtCaptions c;
    c.Number = UiText2(QStringLiteral("NO."), QStringLiteral("序号"));
    c.Index = UiText2(QStringLiteral("Index"), QStringLiteral("位置"));
    c.Dna = UiText2(QStringLiteral("DNA"), QStringLiteral("核酸"));
    c.Protein = UiText2(QStringLiteral("Protein"), QStringLiteral("蛋白质"));
    return c;
}

}  // namespace

TFormDNAProt::TFormDNAProt(const ModeWindowContext& context, QWidget* parent)
    : TTableWindowOf(context, QStringLiteral("FormDNAProt"), QStringLiteral("DNA/Protein Measurement"), kMaxPages,
                     parent) {
    // The window is the run's owner and receives its messages through handleRunMessage.
    run_.create<TDNAProtExam>(this, port_, Context().instrument, this, &TFormDNAProt::handleRunMessage,
                              ProgramFolderPath());
    // The first run always measures the reference.
    Exam().SetForceReference(true);
    // The last saved parameters are used only when the settings section says it holds some.
    if (Context().settings && DNAProtSettings(*Context().settings).Have())
        Exam().SetParam(DNAProtSettings(*Context().settings).Get());
    // Later runs of a series start with beginRun(0); StartCommand starts the first with
    // beginRun(1).
    connect(series_, &SeriesTimer::nextScan, this, [this] { beginRun(0); });
    buildUi();
    if (UseLanguageFile()) ApplyLanguage(this);
    OpenPage();
    resize(820, 520);
}

TFormDNAProt::~TFormDNAProt() {
    // The timer is stopped first so it cannot start a run while the runs are being released.
    series_->stop();
    ReleaseRuns();
}

void TFormDNAProt::ReleaseRuns() {
    releaseZeroing();
    if (run_) run_->Release();
}

void TFormDNAProt::buildUi() { buildTables(buildToolBar(), kHeaderRows); }

QToolBar* TFormDNAProt::buildToolBar() {
    QToolBar* bar = buildRunToolBar(QStringLiteral("tbDNAProt"), QStringLiteral("Goto Lambda"));
    return bar;
}

QString TFormDNAProt::dataFileFilter() const {
    return UiText2(QStringLiteral("DNA/Prot exam data files (*.dpt)"), QStringLiteral("DNA/蛋白质测量数据文件 (*.dpt)"));
}

// -------------------------------------------------------------------- pages

void TFormDNAProt::addRecord(const QString& caption) {
    TDNAProtRecord record;
    // A new page takes the exam's current parameters, so its headers show the wavelengths about to
    // be measured.
    record.Param = Exam().GetParam();
    record.Caption = caption;
    records_.push_back(record);
}

void TFormDNAProt::refresh(int page) {
    // An out-of-range page, including a measuring_ of -1, is ignored.
    if (page < 0 || page >= PageCount()) return;
    FillGrid(Grid(page), DNAProtTable(records_[static_cast<size_t>(page)], Captions()), kHeaderRows);
}

// The current page is reused while it is empty. Otherwise a new page is opened, and the result is
// false when that fails.
bool TFormDNAProt::openPageForNewCorrection() { return Record(CurrentPage()).Points.empty() || OpenPage() >= 0; }

// --------------------------------------------------------------- parameters

void TFormDNAProt::ParamCommand() {
    if (refuseWhenBusy()) return;
    // Without an instrument profile the dialog is not shown.
    if (!Context().instrument->Profile) return;
    TFormDNAProtParam dlg(*Context().instrument->Profile, Exam().GetParam(), this);
    if (RunDialog(dlg) != QDialog::Accepted) return;
    ApplyParam(dlg.param());
}

void TFormDNAProt::ApplyParam(const TDNAProtParam& p) {
    Exam().SetParam(p);
    if (Context().settings) {
        DNAProtSettings(*Context().settings).Set(p);
        Context().settings->Save();
    }
    const int page = CurrentPage();
    if (page < 0) return;
    TDNAProtRecord& r = records_[static_cast<size_t>(page)];
    // On the same page only ScanSpeed is copied; the page keeps its other uncompared fields.
    if (SameDNAProtPage(r.Param, p)) {
        r.Param.ScanSpeed = p.ScanSpeed;
        return;
    }
    // Readings of another method do not belong on this page.
    Exam().SetForceReference(true);
    // An empty page simply takes the new parameters. A page with readings keeps its own parameters
    // and a new page is opened.
    if (r.Points.empty()) {
        r.Param = p;
        refresh(page);
    } else if (OpenPage() < 0) {
        return;
    }
}

// --------------------------------------------------------------------- runs

void TFormDNAProt::StartCommand() {
    if (StatusRefused()) return;
    TDNAProtParam p = Exam().GetParam();
    const TDNAProtParam before = p;
    // When the cell choice is refused, the exam gets back the parameters it had before.
    if (!chooseCells(p.SampleCells)) {
        Exam().SetParam(before);
        return;
    }
    const TDNAProtRecord& current = Record(CurrentPage());
    // Readings taken with another setup go to a new page, and no run starts when no page can be
    // opened.
    if (!current.Points.empty() && !SameDNAProtPage(current.Param, p) && OpenPage() < 0) return;
    Exam().SetParam(p);
    measuring_ = CurrentPage();
    // The page takes the parameters even when empty, so its headers match the run.
    records_[static_cast<size_t>(measuring_)].Param = p;
    // ScanMode 1 runs a counted series of ReapeatTimes runs, TimeInterval apart; any other mode
    // runs once.
    series_->begin(TRepeatSeries(p.ScanMode == 1 ? TRepeatSeries::kCounted : TRepeatSeries::kOnce, p.ReapeatTimes,
                                 p.TimeInterval));
    if (beginRun(1)) showStatus(UiText2(QStringLiteral("Measuring..."), QStringLiteral("正在测量...")));
}

void TFormDNAProt::appendReading(int page, const TExamPoint& point) { record(page).Points.push_back(point); }

void TFormDNAProt::readingsAdded(int page) {
    markUnsaved(page);
    refresh(page);
}

void TFormDNAProt::runEnded() {
    Prompts().closeWaitBoxes();
    if (measuring_ >= 0 && measuring_ < PageCount()) {
        TDNAProtRecord& r = records_[static_cast<size_t>(measuring_)];
        // The page keeps the parameters as the exam holds them at the end of the run. EndTime is
        // read under the data lock.
        r.Param = Exam().GetParam();
        auto l = Exam().Data->lock();
        r.AcquiredAt = Exam().Data->EndTime;
    }
    if (Context().settings) {
        DNAProtSettings(*Context().settings).Set(Exam().GetParam());
        Context().settings->Save();
    }
    // After the first completed run the reference is no longer forced, until a parameter change or
    // a load forces it again.
    Exam().SetForceReference(false);
    firstRun_ = false;
    const TDNAProtParam& p = Exam().GetParam();
    const bool seriesGoesOn = p.ScanMode == 1 && series_->scanEnded();
    refresh(measuring_);
    // SaveMode 0 saves the page after each run; modes 1 and 2 leave saving to the user.
    if (p.SaveMode == 0) autoSave();
    showStatus(seriesGoesOn ? UiText2(QStringLiteral("Waiting for the next run..."), QStringLiteral("等待下一次测量..."))
                            : UiText2(QStringLiteral("Measurement complete!"), QStringLiteral("测量完成!")));
}

void TFormDNAProt::autoSave() {
    if (measuring_ < 0) return;
    // The target name is derived from DNAFileName by TRepeatSeries::FileName.
    const QString name = TRepeatSeries::FileName(Exam().GetParam().DNAFileName, 1, false, eftDNAProt);
    SavePage(measuring_, name);
}

// --------------------------------------------------------------------- zero

void TFormDNAProt::ZeroCommand() {
    if (StatusRefused()) return;
    // Zeroing covers every wavelength of the parameters, including 3200 with background
    // correction.
    startZeroing(Exam().GetParam().Waves, Exam().GetParam().SampleCells);
}

void TFormDNAProt::onZeroingComplete(const std::vector<int>& cells) {
    TDNAProtParam p = Exam().GetParam();
    // The cells used in zeroing become the sample cells of the next run.
    p.SampleCells.assign(cells.begin(), cells.end());
    Exam().SetParam(p);
}

// -------------------------------------------------------------------- files

void TFormDNAProt::writeRecord(int page, const QString& fileName) const { SaveDNAProtRecord(fileName, Record(page)); }

TDNAProtRecord TFormDNAProt::loadRecord(const QString& fileName) const {
    return LoadDNAProtRecord(fileName, ProgramFolderPath());
}

void TFormDNAProt::recordLoaded(int page) {
    // The loaded method is the one the next run measures with.
    Exam().SetParam(Record(page).Param);
    // The next run measures the reference again under the loaded setup.
    Exam().SetForceReference(true);
}

bool TFormDNAProt::RecoverRun(const TJournalContents& journal) { return placeRecovered(DNAProtRecordFromJournal(journal)); }

bool TFormDNAProt::BuildReport(TReport& report) {
    if (!LoadReportTemplate(report, QStringLiteral("DNAProt_"))) return false;
    const int page = CurrentPage();
    if (page < 0) return false;
    const TDNAProtRecord& r = Record(page);
    // ResultType 1 prints "T%"; every other type prints "Abs".
    report.setValue(QStringLiteral("mmDataMode"), r.Param.ResultType == 1 ? QStringLiteral("T%") : QStringLiteral("Abs"));
    report.setValue(QStringLiteral("mmMeasureTime"), r.AcquiredAt.toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    // "% 3" keeps the index in 0..2 whatever value ScanSpeed holds.
    report.setValue(QStringLiteral("mmScanSpeed"),
                    UiText(QStringList{"sfast", "sMiddle", "sSlow"}[r.Param.ScanSpeed % 3],
                           QStringList{"Fast", "Middle", "Slow"}[r.Param.ScanSpeed % 3]));
    // One caption row: "DNA ug/ml" says what the unit alone does not.
    std::vector<QStringList> rows = DNAProtTable(r, Captions());
    // For columns A1 to Protein, the second caption row becomes the first row's caption, a space,
    // and the second row's caption. NO., Index and the ratio keep their own captions, because the
    // first row is empty there.
    for (int c = dcA1; c < dcColumnCount; ++c) rows[1][c] = rows[0][c] + QLatin1Char(' ') + rows[1][c];
    SetReportRows(report, rows);
    return true;
}

std::optional<TExportDocument> TFormDNAProt::exportDocument(int page) const {
    return DNAProtExportDocument(Record(page), exportSource());
}

}  // namespace absorbix
