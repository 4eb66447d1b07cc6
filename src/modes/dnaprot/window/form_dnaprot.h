#pragma once
// "DNA/Protein Measurement": the window of the DNA/protein mode. Owns one
// TDNAProtExam (and the zeroing run of "Zero"), shows every sample as a row
// of the current page's table (ratio, the readings at A1 and A2, nucleic
// acid, protein; up to 50 pages), repeats runs, and saves, loads, prints
// and exports pages.
//
// Each page is a TDNAProtRecord and its table is drawn from it. The run's
// readings (the background reading too, which the run never posts) are
// copied into the page being measured as the run reports its points and
// formula values. A parameter change that alters what a page means (method,
// wavelengths, formulas, unit, decimals, repeat, save mode, data file,
// reference test, R) opens a new page for the next readings.

#include <QString>
#include <set>
#include <vector>

#include "instrument/exam_messages.h"
#include "kit/run_owner.h"
#include "modes/dnaprot/dnaprot_exam.h"
#include "modes/dnaprot/dnaprot_record.h"
#include "modes/fixed_wave/window/fixed_wave_window.h"
#include "records/run_journal_reader.h"

class QTabWidget;
class QToolBar;

namespace absorbix {

class PageSet;
class ResultsGrid;
class SeriesTimer;
class TReport;

class TFormDNAProt : public TFixedWaveWindow {
    Q_OBJECT
public:
    static constexpr int kMaxPages = 50;

    explicit TFormDNAProt(const ModeWindowContext& ctx, QWidget* parent = nullptr);
    ~TFormDNAProt() override;

    // ---- commands ----
    void StartCommand();
    void StopCommand();
    void ParamCommand();
    // What OK of the parameter dialog does with the new record.
    void ApplyParam(const TDNAProtParam& p);
    void ZeroCommand();
    void GotoLambdaCommand();
    void SaveCommand() override;
    // Saves a page (the current one by default) as a .dpt file.
    bool SavePageTo(const QString& fileName, int page = -1);
    void LoadCommand() override;
    // Loads a .dpt file into a page (a new one when the current page holds
    // readings); false with an error box, and every page as it was, when
    // the file cannot be read.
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
    const TDNAProtRecord& Record(int page) const { return records_.at(static_cast<size_t>(page)); }
    ResultsGrid* Grid(int page) const { return grids_.at(static_cast<size_t>(page)); }
    int OpenPage();
    void SelectPage(int index);

    TDNAProtExam& Exam() const { return *run_.as<TDNAProtExam>(); }
    bool RepeatWaiting() const;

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
    // Copies the run's readings up to (not including) point `end` into the
    // page being measured.
    void takeReadings(int end);
    void onExamDone();
    bool beginRun(uint8_t option);
    void nextRun();
    void autoSave();
    void refresh(int page);
    QString dataFilter() const;

    RunOwner run_;
    QTabWidget* tables_ = nullptr;
    PageSet* pages_ = nullptr;
    SeriesTimer* series_ = nullptr;
    std::vector<TDNAProtRecord> records_;
    std::vector<ResultsGrid*> grids_;
    int measuring_ = -1;
    int taken_ = 0;          // the run's points copied into the page so far
    std::set<int> unsaved_;  // pages holding readings no file has
};

}  // namespace absorbix
