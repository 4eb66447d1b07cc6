#pragma once
// The kinetics window ("Kinetics Scan"): owns one TKineticsExam, starts,
// repeats and stops time scans at one wavelength, shows each run as a page
// (plot page and table page of the same index, see kinetics_page.h) with
// time in seconds as x, keeps the overlay plot of page "Data", runs the
// zeroing of models with a zero per cell ("Zero"), computes enzyme
// activities ("Activity") and saves, loads, exports and prints pages.
//
// It is a curve window of the kit (kit/curve_window.h), as the spectrum
// window is, read with time for wavelength: runs owned through RunOwner,
// prompts answered by the kit's prompt handler, pages, files and plot menu
// the kit's, repeat series on a SeriesTimer.

#include <QString>
#include <optional>
#include <vector>

#include "instrument/exam_messages.h"
#include "kit/curve_window.h"
#include "kit/run_owner.h"
#include "modes/kinetics/kinetics_exam.h"
#include "modes/kinetics/kinetics_record_processing.h"
#include "modes/kinetics/window/kinetics_page.h"
#include "records/run_journal_reader.h"

class QMenu;
class QToolBar;

namespace absorbix {

class SeriesTimer;
class TReport;
class TFormActivity;

class TFormKineticsScan : public TCurveWindowOf<TKineticsPage> {
    Q_OBJECT
public:
    explicit TFormKineticsScan(const ModeWindowContext& ctx, QWidget* parent = nullptr);
    ~TFormKineticsScan() override;

    // ---- commands ----
    void StartCommand();
    void StopCommand();
    void ParamCommand();
    void ApplyParam(const TKineticsExamParam& p);
    void ZeroCommand();
    bool LoadFile(const QString& fileName) override;
    // The points of a run that did not end (its journal) on unsaved pages:
    // one for a run over one cell, one per cell for a run over several.
    // False when the journal holds no point.
    bool RecoverRun(const TJournalContents& journal);
    void ExportCommand() override;
    bool ExportTo(const QString& fileName);
    bool BuildReport(TReport& report) override;
    // "Activity": the activity dialog for the selected page; the page then
    // keeps what the dialog ended with.
    void ActivityCommand();
    // The overlay plot's menu "Overlay": the pages ticked in the overlay
    // dialog drawn together (a second use takes them away again).
    void OverlayCommand();
    // "Channel Color": the overlay's colour list, shared with the spectrum
    // window and kept in the settings store.
    void ChannelColorCommand();
    // An overlay dialog entry: caption, ":  ", "0~", TimeCount, "S    ",
    // TimeInternal.
    static QString OverlayEntryText(const QString& caption, const TKineticsExamParam* param);
    // "Peak Picking": the peak dialog, then the marks of the selected page
    // drawn and listed in the peak table.
    void PeakPickingCommand();
    // The peak table's "&Mark" (shows or hides the selected row's mark) and
    // "All mark" (all shown, or all hidden when all are shown).
    void MarkCommand();
    // "Spectrum Conversion": a new page of the selected page's readings
    // converted (Abs/T%, log, reciprocal, smoothing, derivative over time).
    void ConversionCommand();
    // "Arithmetic": a new page of two pages combined reading by reading.
    void ArithmeticCommand();
    void AllMarkCommand();
    TPeakPickingSettings Pick;

    // ---- state ----
    TKineticsExam& Exam() const { return *run_.as<TKineticsExam>(); }
    bool ZeroPerCell() const { return Capabilities().Cells == TCellScheme::BaselinePerCell; }
    bool ZeroingRunning() const { return static_cast<bool>(zeroing_); }
    // The last activity accepted in this window (the dialog's presets).
    const std::optional<TActivityResult>& LastActivity() const { return lastActivity_; }
    void DeliverMessage(const ExamMessage& m) { handleMessage(m); }

protected:
    bool RunActive() const override;
    void StopForClose() override;
    void ReleaseRuns() override;

    TCurvePage* createPage(TMeasurementPlot* plot, ResultsGrid* table, const QString& caption) override;
    QColor channelColor(int index) const override;
    QString dataFileFilter() const override;
    QString dataFileName(const QString& fileName) const override;
    void writeRecord(TCurvePage& page, const QString& fileName) override;
    QString selectPageText() const override;
    bool maySave(TCurvePage& page) override;
    TExportDocument exportDocument(TCurvePage& page) const override;
    void resetAxes(TCurvePage& page) override;
    void plotXLimits(double& xMin, double& xMax) const override;
    void addPlotMenuItems(QMenu* menu) override;
    void beforePlotMenu() override;
    void pageRemoved(int index) override;
    RunSettings runSettings() const override;
    TExam& measuringRun() const override;
    void startRunPage(TCurvePage& page) override;
    void completeRunPage(TCurvePage& page) override;
    void beforeSeriesRun() override { handZeroingToRun(); }
    void saveSettings() override;

private:
    void buildUi();
    QToolBar* buildToolBar();
    void handleMessage(const ExamMessage& m);
    void handleZeroingMessage(const ExamMessage& m);
    void onPoint(const ExamMessage& m);
    void onZeroingDone(bool fromZeroRun);
    void onExamDone();
    // A new page for a derived record (conversion, arithmetic), drawn from it.
    TKineticsPage* openDerivedPage(TKineticsRecord record);
    void refillMemo();
    // The stored zeroing of models with a zero per cell, for the run.
    void handZeroingToRun();
    TKineticsExam* exam() const { return run_.as<TKineticsExam>(); }
    const ModeWindowContext& ctx() const { return Context(); }

    RunOwner run_;
    RunOwner zeroing_;
    bool zeroingDone_ = false;
    std::vector<int32_t> referenceCells_;
    std::optional<TActivityResult> lastActivity_;

    int pickedPage_ = -1;
};

}  // namespace absorbix
