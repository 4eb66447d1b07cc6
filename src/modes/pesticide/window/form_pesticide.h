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
#include "kit/table_window.h"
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

class TFormPesticide : public TTableWindowOf<TPesticideRecord> {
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

    TPesticideExam& Exam() const { return *run_.as<TPesticideExam>(); }

protected:
    bool RunActive() const override;
    void StopForClose() override;
    void ReleaseRuns() override;

    void addRecord(const QString& caption) override;
    void refresh(int page) override;
    QString dataFileFilter() const override;
    QString dataFileSuffix() const override { return QStringLiteral("ptd"); }
    TExamFileType dataFileType() const override { return eftPesticide; }
    void writeRecord(int page, const QString& fileName) const override;
    TPesticideRecord loadRecord(const QString& fileName) const override;
    void recordLoaded(int page) override;
    std::optional<TExportDocument> exportDocument(int page) const override;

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
    bool pageTakes(int page, const TPesticideParam& p) const;

    std::shared_ptr<SerialPort> port_;
    RunOwner run_;
    QTimer* countdown_ = nullptr;
    QLabel* countdownLabel_ = nullptr;
    QLabel* speedLabel_ = nullptr;
    QLabel* waveLabel_ = nullptr;
    QLabel* decimalsLabel_ = nullptr;
    QLabel* referenceLabel_ = nullptr;
    QRadioButton* blank_ = nullptr;
    QRadioButton* sample_ = nullptr;
    int phase_ = 1;
    int remaining_ = kReactionSeconds;
    int reactionSeconds_ = kReactionSeconds;
    bool cycleBlank_ = true;
    bool transmittance_ = false;
};

}  // namespace absorbix
