#pragma once
// "Photometric Measurement": the window of the photometric mode. Owns one
// TPhotometricExam (and the zeroing run of its Zero command), shows every
// sample's readings and formula values as a row of the current page's
// table (up to 50 pages), repeats and averages runs, and saves, loads,
// prints and exports pages.
//
// Each page is a TPhotometricRecord; its table (photometric_table.h) is
// drawn from the record, so table, file, report and export agree. A point
// message copies the run's stored reading (the message's index) into the
// record of the page being measured; the reading carries its cell.

#include <QString>
#include <set>
#include <vector>

#include "instrument/exam_messages.h"
#include "kit/run_owner.h"
#include "modes/fixed_wave/window/fixed_wave_window.h"
#include "modes/photometric/photometric_exam.h"
#include "modes/photometric/photometric_record.h"
#include "records/run_journal_reader.h"

class QTabWidget;
class QToolBar;

namespace absorbix {

class PageSet;
class ResultsGrid;
class SeriesTimer;
class TReport;

class TFormPhotometricScan : public TFixedWaveWindow {
    Q_OBJECT
public:
    static constexpr int kMaxPages = 50;

    explicit TFormPhotometricScan(const ModeWindowContext& ctx, QWidget* parent = nullptr);
    ~TFormPhotometricScan() override;

    // ---- commands ----
    void StartCommand();
    void StopCommand();
    void ParamCommand();
    // What OK of the parameter dialog does with the new record.
    void ApplyParam(const TPhotometricParam& p);
    void ZeroCommand();
    void GotoLambdaCommand();
    void SaveCommand() override;
    bool SavePageTo(const QString& fileName);
    void LoadCommand() override;
    // Loads a .pmd file into a page (a new one when the current page holds
    // readings); false with an error box when it cannot be read.
    bool LoadFile(const QString& fileName);
    // The readings of a run that did not end (its journal) on a page of
    // their own, unsaved. False when the journal holds no reading.
    bool RecoverRun(const TJournalContents& journal);
    void ExportCommand() override;
    bool ExportTo(const QString& fileName);
    bool BuildReport(TReport& report) override;

    // ---- pages ----
    int PageCount() const { return static_cast<int>(records_.size()); }
    int CurrentPage() const;
    const TPhotometricRecord& Record(int page) const { return records_.at(static_cast<size_t>(page)); }
    ResultsGrid* Grid(int page) const { return grids_.at(static_cast<size_t>(page)); }
    int OpenPage();
    void SelectPage(int index);

    TPhotometricExam& Exam() const { return *run_.as<TPhotometricExam>(); }
    bool RepeatWaiting() const;
    void DeliverMessage(const ExamMessage& m) { handleMessage(m); }

protected:
    void onRefusedWhileBusy() override;
    bool RunActive() const override;
    void StopForClose() override;
    QStringList UnsavedPages() const override;
    bool SaveUnsavedPages() override;
    void ReleaseRuns() override;
    TFixedWaveExam& FixedWaveRun() const override { return Exam(); }
    bool openPageForNewCorrection() override;
    void onZeroingComplete(const std::vector<int>& cells) override;

private:
    void buildUi();
    QToolBar* buildToolBar();
    void handleMessage(const ExamMessage& m);
    void onPoint(const ExamMessage& m);
    void onExamDone();
    void nextRun();
    // Chooses the cells of the run as the model needs; false when the run
    // must not start (the user was told or cancelled).
    bool chooseCells(TPhotometricParam& p);
    void finishSeries();
    void autoSave();
    void refresh(int page);
    // Whether readings measured with `p` fit the page's table.
    bool pageFits(int page, const TPhotometricParam& p) const;
    QString pageCaption(int number) const;

    RunOwner run_;
    QTabWidget* tables_ = nullptr;
    PageSet* pages_ = nullptr;
    SeriesTimer* series_ = nullptr;
    std::vector<TPhotometricRecord> records_;
    std::vector<ResultsGrid*> grids_;
    int measuring_ = -1;
    std::set<int> unsaved_;  // pages holding readings no file has
};

}  // namespace absorbix
