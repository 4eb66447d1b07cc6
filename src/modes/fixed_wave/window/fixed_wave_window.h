#pragma once
// Base of the windows of the fixed-wavelength family (photometric,
// DNA/protein): what they do alike around their run, so that each window
// holds only its mode. Their pages, files and tables are the kit's table
// window's (kit/table_window.h).
//  - the port of the window's runs;
//  - the sample cells of a run as the model needs them (the zero set's
//    cells, the cells of the holder, the cells chosen for cell correction);
//  - "Zero": the zeroing run at the mode's wavelengths on the chosen cells,
//    its prompts and its end, for the models that keep a zero per cell;
//  - the run's flow for a window that copies the run's readings into the
//    page being measured as they arrive (beginRun, StopCommand,
//    handleRunMessage): the readings a run reports (and those it stores
//    without reporting, like a background reading, which come with their
//    sample's formula values) go to the page in order, the end of the run
//    and a lost link are the mode's to handle;
//  - a table given as rows of texts put into a grid or a report.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "kit/table_window.h"
#include "kit/run_owner.h"
#include "modes/fixed_wave/fixed_wave_exam.h"

namespace absorbix {

class ResultsGrid;
class TReport;

class TFixedWaveWindow : public TTableWindow {
    Q_OBJECT
public:
    TFixedWaveWindow(const ModeWindowContext& ctx, const QString& objectName, const QString& title, int maxPages,
                     QWidget* parent = nullptr);
    ~TFixedWaveWindow() override;

    bool ZeroRunActive() const { return static_cast<bool>(zero_); }

    // ---- the commands of the family's toolbar ----
    virtual void StartCommand() = 0;
    // "Stop": the run, a series waiting for its next run, a zeroing run;
    // the readings taken so far stay on the page.
    void StopCommand();
    virtual void ParamCommand() = 0;
    virtual void ZeroCommand() = 0;
    void GotoLambdaCommand();

    // Rows of texts into a grid whose first `headerRows` rows are fixed.
    static void FillGrid(ResultsGrid* grid, const std::vector<QStringList>& rows, int headerRows);
    // Rows of texts as the report's data rows (the first row is record 0).
    static void SetReportRows(TReport& report, const std::vector<QStringList>& rows);

protected:
    bool RunActive() const override;
    void StopForClose() override { StopCommand(); }
    // The toolbar: Start, Stop, Param, Data, Report, Zero and Goto (its
    // caption `gotoText`); a mode appends its own actions.
    QToolBar* buildRunToolBar(const QString& name, const QString& gotoText);
    // The window's run.
    virtual TFixedWaveExam& FixedWaveRun() const = 0;
    // The cell correction was switched on or off since the last run: the
    // readings do not belong on one page with the earlier ones. False when
    // no page could be opened.
    virtual bool openPageForNewCorrection() = 0;
    // A zeroing run that ends at "zeroing done" finished on `cells`.
    virtual void onZeroingComplete(const std::vector<int>& cells) {}

    // Chooses the cells of the next run as the model needs them; `cells`
    // holds the record's sample cells and gets the chosen ones. False when
    // the run must not start (the user was told or cancelled). The run's
    // setup may hold the offered cells afterwards: the caller sets its
    // parameters again either way.
    bool chooseCells(std::vector<int32_t>& cells);
    // After a cell changer's reference pass: these cells are zeroed at these
    // wavelengths.
    void noteCellsZeroed(const std::vector<int32_t>& cells, const std::vector<int32_t>& waves);
    // "Zero": asks for the cells on a multi-cell model (offering `cells`)
    // and runs the zeroing at `waves`.
    void startZeroing(const std::vector<int32_t>& waves, const std::vector<int32_t>& cells);
    void stopZeroing();
    bool zeroingRunning() const;
    void releaseZeroing() { zero_.release(); }
    int cellCount() const;

    // ---- the run (windows that copy its readings as they arrive) ----
    // Starts a run (option 1: the first of a series, 0: the next); false,
    // the user told why, when it does not start.
    bool beginRun(uint8_t option);
    // The messages of the window's run: prompts, progress, readings, the
    // zero set of a cell changer's reference pass, the end, a lost link.
    void handleRunMessage(const ExamMessage& m);
    // A reading of the run for page `page` (in the order measured).
    virtual void appendReading(int page, const TExamPoint& point) = 0;
    // Readings were added to page `page`.
    virtual void readingsAdded(int page) = 0;
    // The run ended (WM_EXAM_DONE).
    virtual void runEnded() = 0;

    std::shared_ptr<SerialPort> port_;
    bool firstRun_ = true;

private:
    void handleZeroMessage(const ExamMessage& m);

    // Copies the run's readings up to (not including) point `end` into the
    // page being measured.
    void takeReadings(int end);

    RunOwner zero_;
    std::vector<int> zeroCells_;
    int taken_ = 0;  // the run's points copied into the page so far
    bool correctionOfLastRun_ = false;
};

}  // namespace absorbix
