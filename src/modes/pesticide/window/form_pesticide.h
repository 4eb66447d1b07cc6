#pragma once
// "Pesticide Measurement": the window of the pesticide-residue mode. Owns
// one TPesticideExam and runs the inhibition test in cycles: a start-phase
// run reads the blank and the samples, a countdown of the reaction time
// (180 s; the window stays live) follows, and an end-phase run reads them
// again. Each page (up to 50) is a TPesticideRecord whose table
// (pesticide_table.h) shows every sample's start and end absorbance and its
// inhibition rate in percent.
//
// "Blank" measures a new blank in the cycle's first position; "Sample"
// reuses the page's last blank. A page holds whole cycles of one set of
// cells: a run broken off (Stop, also during the countdown) leaves its
// readings on their page and the next Start opens a new one. Repeat series
// start new cycles ("Repeat": at once, up to the count; interval mode: after
// the interval, until Stop).

#include <QString>
#include <set>
#include <vector>

#include "instrument/exam_messages.h"
#include "kit/measurement_window.h"
#include "kit/run_owner.h"
#include "modes/pesticide/pesticide_exam.h"
#include "modes/pesticide/pesticide_record.h"

class QLabel;
class QRadioButton;
class QTabWidget;
class QTimer;
class QToolBar;

namespace absorbix {

class PageSet;
class ResultsGrid;
class SeriesTimer;
class TReport;

class TFormPesticide : public TMeasurementWindow {
    Q_OBJECT
public:
    static constexpr int kMaxPages = 50;
    static constexpr int kReactionSeconds = 180;

    explicit TFormPesticide(const ModeWindowContext& ctx, QWidget* parent = nullptr);
    ~TFormPesticide() override;

    // ---- commands ----
    void StartCommand();
    void StopCommand();
    void ParamCommand();
    void ApplyParam(const TPesticideParam& p);
    void AverageCommand();
    // "Abs<---->T%": the start and end columns as absorbance or transmittance.
    void ToggleTransmittanceCommand();
    bool ShowsTransmittance() const { return transmittance_; }
    void GotoLambdaCommand();
    void SaveCommand() override;
    bool SavePageTo(const QString& fileName);
    void LoadCommand() override;
    bool LoadFile(const QString& fileName);
    void ExportCommand() override;
    bool ExportTo(const QString& fileName);
    bool BuildReport(TReport& report) override;

    // ---- state ----
    // "Blank" (true) or "Sample".
    bool BlankChosen() const;
    void ChooseBlank(bool blank);
    // The reaction time counted down between the phases (tests shorten it).
    void SetReactionSeconds(int seconds) { reactionSeconds_ = seconds; }
    int Countdown() const { return remaining_; }
    bool CountdownRunning() const;
    // 1 start phase, 0 end phase.
    int Phase() const { return phase_; }
    QString CountdownText() const;
    // Waiting between the cycles of a repeat series.
    bool RepeatWaiting() const;

    int PageCount() const { return static_cast<int>(records_.size()); }
    int CurrentPage() const;
    const TPesticideRecord& Record(int page) const { return records_.at(static_cast<size_t>(page)); }
    ResultsGrid* Grid(int page) const { return grids_.at(static_cast<size_t>(page)); }
    int OpenPage();
    void SelectPage(int index);
    TPesticideExam& Exam() const { return *run_.as<TPesticideExam>(); }

protected:
    void onRefusedWhileBusy() override;
    bool RunActive() const override;
    void StopForClose() override;
    QStringList UnsavedPages() const override;
    bool SaveUnsavedPages() override;
    void ReleaseRuns() override;

private:
    void buildUi();
    QToolBar* buildToolBar();
    QWidget* buildPanel();
    void updatePanel();
    void handleMessage(const ExamMessage& m);
    void onPoint(const ExamMessage& m);
    void onExamDone();
    void onTick();
    // Starts a cycle's start phase on the measuring page.
    void beginCycle();
    void startRun();
    void nextCycle();
    // The run's cells for the model; false when the run must not start.
    bool chooseCells(TPesticideParam& p);
    void autoSave();
    void refresh(int page);
    bool pageTakes(int page, const TPesticideParam& p) const;

    std::shared_ptr<SerialPort> port_;
    RunOwner run_;
    QTabWidget* tables_ = nullptr;
    PageSet* pages_ = nullptr;
    SeriesTimer* series_ = nullptr;
    QTimer* countdown_ = nullptr;
    QLabel* countdownLabel_ = nullptr;
    QLabel* speedLabel_ = nullptr;
    QLabel* waveLabel_ = nullptr;
    QLabel* decimalsLabel_ = nullptr;
    QLabel* referenceLabel_ = nullptr;
    QRadioButton* blank_ = nullptr;
    QRadioButton* sample_ = nullptr;
    std::vector<TPesticideRecord> records_;
    std::vector<ResultsGrid*> grids_;
    int measuring_ = -1;
    int phase_ = 1;
    int remaining_ = kReactionSeconds;
    int reactionSeconds_ = kReactionSeconds;
    bool cycleBlank_ = true;
    bool transmittance_ = false;
    std::set<int> unsaved_;
};

}  // namespace absorbix
