#pragma once
// The spectrum-scan window: owns one TSpectrumExam, starts, repeats and
// stops scans, shows each scan as a page (plot page and table page of the
// same index, see spectrum_page.h), keeps the overlay plot of page "Data",
// runs the baseline of models with a baseline per cell, and saves, loads, exports and
// prints spectra. The processing commands (peak picking, conversions,
// arithmetic, overlay choice, channel colours) live in
// form_spectrum_scan_processing.cpp.
//
// The window is a measurement window of the kit (kit/measurement_window.h):
// its runs are owned through RunOwner, their prompts answered by the kit's
// prompt handler, its pages kept by a PageSet. The wait between the scans
// of a series runs on a timer: the window stays live and Stop ends the
// series during the wait.

#include <QString>
#include <vector>

#include "instrument/exam_messages.h"
#include "kit/measurement_window.h"
#include "kit/run_owner.h"
#include "modes/spectrum/spectrum_exam.h"
#include "modes/spectrum/window/spectrum_page.h"
#include "records/run_journal_reader.h"

class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QToolBar;

namespace absorbix {

class PageSet;
class PlotMenu;
class SeriesTimer;
class ResultsGrid;
class TReport;
class TMeasurementPlot;

class TFormSpectrumScan : public TMeasurementWindow {
    Q_OBJECT
public:
    // Pages are numbered by a 16-bit index.
    static constexpr int kMaxPages = 65536;

    explicit TFormSpectrumScan(const ModeWindowContext& ctx, QWidget* parent = nullptr);
    ~TFormSpectrumScan() override;

    // ---- commands ----
    void StartCommand();
    void StopCommand();
    void ParamCommand();
    // What OK of the parameter dialog does with the new record.
    void ApplyParam(const TSpectrumExamParam& p);
    void BaselineCommand();
    void GotoLambdaCommand();
    void SaveCommand() override;
    // Saves the current page under a name (extension made "std"); false
    // with a message when no spectrum page is selected or the write fails.
    bool SavePageTo(const QString& fileName);
    void LoadCommand() override;
    // Loads a .std file into a page (a new one unless the last page is
    // empty). False with an error box when the file cannot be read.
    bool LoadFile(const QString& fileName);
    // The points of a run that did not end (its journal), one page per cell,
    // each unsaved. False when the journal holds no point.
    bool RecoverRun(const TJournalContents& journal);
    void ExportCommand() override;
    // The shown page as a spreadsheet (header block, numbers as numbers),
    // or the peak table's rows when that is shown.
    bool ExportTo(const QString& fileName);
    void ExportCsvCommand() override;
    bool ExportCsvTo(const QString& fileName);
    // The report of the current page; false when the template is missing.
    bool BuildReport(TReport& report) override;
    void UnmarkCommand();

    // ---- processing commands (form_spectrum_scan_processing.cpp) ----
    void PeakPickingCommand();
    void ConversionCommand();
    void ArithmeticCommand();
    void OverlayCommand();
    void ChannelColorCommand();
    void MarkCommand();
    void AllMarkCommand();

    // ---- pages ----
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TSpectrumPage* Page(int index) const;
    // The index of a page of this window, -1 for another.
    int PageIndex(const TSpectrumPage* page) const;
    int CurrentPage() const;
    TSpectrumPage* Current() const { return Page(CurrentPage()); }
    // Adds a plot page and a table page captioned "Data<n>" and makes the
    // page current. Null, with a message, beyond kMaxPages.
    TSpectrumPage* OpenPage();
    // Selects plot page and table page of a page index.
    void SelectPage(int index);
    bool OverlaySelected() const;
    TMeasurementPlot* OverlayPlot() const { return overlayPlot_; }
    // A new overlay channel, coloured from the channel colour list; points
    // of a running scan go to the newest one.
    int AddOverlayChannel(const QString& title);
    void SetPageCaption(int index, const QString& caption);
    // Asks for a page's new name (a double click on its tab).
    void RenamePage(int index);
    // Closes a page (its tab's close button): refused while busy; a page not
    // saved is offered for saving first. False when it stays.
    bool ClosePage(int index);
    QTabWidget* GraphPages() const { return graphPages_; }
    QTabWidget* TablePages() const { return tablePages_; }
    ResultsGrid* PeakTable() const { return peakTable_; }
    // The plot of the selected graphic page (the overlay plot for "Data").
    TMeasurementPlot* SelectedPlot() const;
    void UpdatePlotMenu();

    // ---- state ----
    TSpectrumExam& Exam() const { return *run_.as<TSpectrumExam>(); }
    bool BaselinePerCell() const { return Capabilities().Cells == TCellScheme::BaselinePerCell; }
    QString MemoText() const;
    // The number of the scan a series is at: the next one once a scan ended.
    int ScanCounter() const;
    bool RepeatWaiting() const;
    // The file name of the automatic save for page number `pageNumber`
    // (from 1): SpecFileName, or SpecFileName less its last four characters
    // + "_" + the number in a series or a multi-cell scan; extension "std".
    static QString AutoSaveName(const TSpectrumExamParam& p, int pageNumber, bool series);
    // Handles one message of the window's run as the event loop would.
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
    void handleBaselineMessage(const ExamMessage& m);
    void onPoint(const ExamMessage& m);
    void onCellDone();
    void onZeroingDone(bool fromBaseline);
    void onExamDone();
    // A new page for the next scan or cell, carrying the run's parameters.
    TSpectrumPage* openScanPage();
    // A page a scan is about to fill: the run's parameters, the sample.
    void startScanPage(TSpectrumPage& page);
    // The current page's scan or cell has ended: its record is complete.
    void finishScanPage();
    // Saves a page's record under `fileName` (extension made "std"); the
    // page is then captioned with the file's name. False, told why, when
    // the file cannot be written: the file there before is kept.
    bool writePage(TSpectrumPage& page, const QString& fileName);
    // The operator of the report settings, for exports.
    QString operatorName() const;
    bool autoSave();
    void repeatOrFinish();
    void nextScan();
    void endSeries();
    void refillMemo();
    void saveSettings();
    int cellsScanned() const;
    TSpectrumExam* exam() const { return run_.as<TSpectrumExam>(); }
    const ModeWindowContext& ctx() const { return Context(); }

    RunOwner run_;
    RunOwner baseline_;
    PageSet* pageSet_ = nullptr;
    std::vector<TSpectrumPage*> pages_;
    SeriesTimer* series_ = nullptr;
    int runCell_ = 0;     // the cell of the running scan, counted from 0 in SampleCells
    QString sampleName_;  // typed in the parameter dialog, given to each new scan's page
    QString remarks_;
    std::vector<int32_t> referenceCells_;
    bool overlayMenuEnabled_ = true;

    QToolBar* toolBar_ = nullptr;
    QTabWidget* graphPages_ = nullptr;
    QTabWidget* tablePages_ = nullptr;
    TMeasurementPlot* overlayPlot_ = nullptr;
    ResultsGrid* peakTable_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    PlotMenu* plotMenu_ = nullptr;
};

}  // namespace absorbix
