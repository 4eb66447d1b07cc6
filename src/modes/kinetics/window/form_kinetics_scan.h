#pragma once
// The kinetics window ("Kinetics Scan"): owns one TKineticsExam, starts,
// repeats and stops time scans at one wavelength, shows each run as a page
// (plot page and table page of the same index, see kinetics_page.h) with
// time in seconds as x, keeps the overlay plot of page "Data", runs the
// zeroing of models with a zero per cell ("Zero"), computes enzyme
// activities ("Activity") and saves, loads, exports and prints pages.
//
// It is the spectrum window read with time for wavelength, built from the
// same kit (kit/measurement_window.h): runs owned through RunOwner, prompts
// answered by the kit's prompt handler, pages kept by a PageSet, repeat
// series on a SeriesTimer.

#include <QString>
#include <optional>
#include <vector>

#include "instrument/exam_messages.h"
#include "kit/measurement_window.h"
#include "kit/run_owner.h"
#include "modes/kinetics/kinetics_exam.h"
#include "modes/kinetics/kinetics_record_processing.h"
#include "modes/kinetics/window/kinetics_page.h"
#include "records/run_journal_reader.h"

class QPlainTextEdit;
class QTabWidget;
class QToolBar;

namespace absorbix {

class PageSet;
class PlotMenu;
class SeriesTimer;
class ResultsGrid;
class TReport;
class TMeasurementPlot;
class TFormActivity;

class TFormKineticsScan : public TMeasurementWindow {
    Q_OBJECT
public:
    static constexpr int kMaxPages = 65536;

    explicit TFormKineticsScan(const ModeWindowContext& ctx, QWidget* parent = nullptr);
    ~TFormKineticsScan() override;

    // ---- commands ----
    void StartCommand();
    void StopCommand();
    void ParamCommand();
    void ApplyParam(const TKineticsExamParam& p);
    void ZeroCommand();
    void GotoLambdaCommand();
    void SaveCommand() override;
    bool SavePageTo(const QString& fileName);
    void LoadCommand() override;
    bool LoadFile(const QString& fileName);
    // The points of a run that did not end (its journal) on unsaved pages:
    // one for a run over one cell, one per cell for a run over several.
    // False when the journal holds no point.
    bool RecoverRun(const TJournalContents& journal);
    void ExportCommand() override;
    bool ExportTo(const QString& fileName);
    void ExportCsvCommand() override;
    bool ExportCsvTo(const QString& fileName);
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
    ResultsGrid* PeakTable() const { return peakTable_; }
    TPeakPickingSettings Pick;

    // ---- pages ----
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TKineticsPage* Page(int index) const;
    int PageIndex(const TKineticsPage* page) const;
    int CurrentPage() const;
    TKineticsPage* Current() const { return Page(CurrentPage()); }
    TKineticsPage* OpenPage();
    void SelectPage(int index);
    bool OverlaySelected() const;
    TMeasurementPlot* OverlayPlot() const { return overlayPlot_; }
    int AddOverlayChannel(const QString& title);
    void SetPageCaption(int index, const QString& caption);
    void RenamePage(int index);
    bool ClosePage(int index);
    QTabWidget* GraphPages() const { return graphPages_; }
    QTabWidget* TablePages() const { return tablePages_; }
    TMeasurementPlot* SelectedPlot() const;

    // ---- state ----
    TKineticsExam& Exam() const { return *run_.as<TKineticsExam>(); }
    bool ZeroPerCell() const { return Capabilities().Cells == TCellScheme::BaselinePerCell; }
    bool ZeroingRunning() const { return static_cast<bool>(zeroing_); }
    QString MemoText() const;
    bool RepeatWaiting() const;
    // The last activity accepted in this window (the dialog's presets).
    const std::optional<TActivityResult>& LastActivity() const { return lastActivity_; }
    void DeliverMessage(const ExamMessage& m) { handleMessage(m); }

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
    void buildPlotMenu();
    void handleMessage(const ExamMessage& m);
    void handleZeroingMessage(const ExamMessage& m);
    void onPoint(const ExamMessage& m);
    void onZeroingDone(bool fromZeroRun);
    void onExamDone();
    TKineticsPage* openRunPage();
    void startRunPage(TKineticsPage& page);
    void finishRunPage();
    bool writePage(TKineticsPage& page, const QString& fileName);
    // A new page for a derived record (conversion, arithmetic), drawn from it.
    TKineticsPage* openDerivedPage(TKineticsRecord record);
    QString operatorName() const;
    bool autoSave();
    void repeatOrFinish();
    void nextRun();
    void refillMemo();
    void saveSettings();
    // The stored zeroing of models with a zero per cell, for the run.
    void handZeroingToRun();
    TKineticsExam* exam() const { return run_.as<TKineticsExam>(); }
    const ModeWindowContext& ctx() const { return Context(); }

    RunOwner run_;
    RunOwner zeroing_;
    bool zeroingDone_ = false;
    PageSet* pageSet_ = nullptr;
    std::vector<TKineticsPage*> pages_;
    SeriesTimer* series_ = nullptr;
    std::vector<int32_t> referenceCells_;
    bool overlayMenuEnabled_ = true;
    std::optional<TActivityResult> lastActivity_;

    QToolBar* toolBar_ = nullptr;
    QTabWidget* graphPages_ = nullptr;
    QTabWidget* tablePages_ = nullptr;
    TMeasurementPlot* overlayPlot_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    ResultsGrid* peakTable_ = nullptr;
    int pickedPage_ = -1;
    PlotMenu* plotMenu_ = nullptr;
};

}  // namespace absorbix
