#pragma once
// Base of the windows whose pages are curves (spectrum, kinetics): plot
// pages above, their table pages and the parameter memo below, the
// overlay plot "Data" as the first plot tab and the peak table as the first
// (hidden) table tab. What those windows do alike lives here:
//  - the layout and the plot menu (the window adds its own items);
//  - the pages: open, select, rename (double click), close (the tab's
//    button; a page not saved is offered for saving first), the page limit;
//  - the overlay's channels in the shared colour list;
//  - save (the current page through the save dialog; the page is then
//    captioned with the file's name), load (into the last page when it is
//    empty, else a new one), the pages not saved that the close rules list
//    and save, the export document of the current page;
//  - the runs of a series: Start fills the last page unless it holds data,
//    each ended run completes its page, saves it automatically when asked
//    (names numbered by page), keeps the settings, then the series waits
//    for its next run on a timer (the window stays live, Stop ends the
//    wait) or ends with "Scan complete!".
// A window of one mode derives from TCurveWindowOf<its page type>, which
// gives the typed page accessors, and says what is particular: its toolbar,
// how a page is made, what file a page is written to and read from, what a
// reset of the axes means, and the export document of a page.

#include <QByteArray>
#include <QColor>
#include <QString>
#include <functional>
#include <vector>

#include "kit/curve_page.h"
#include "kit/measurement_window.h"
#include "records/exam_file.h"
#include "records/repeat_series.h"

class QPlainTextEdit;
class QMenu;
class QTabWidget;
class QToolBar;

namespace absorbix {

class PageSet;
class PlotMenu;
class TReport;
class ResultsGrid;
class RunOwner;
class SeriesTimer;
class TExam;

class TCurveWindow : public TMeasurementWindow {
    Q_OBJECT
public:
    // Pages are numbered by a 16-bit index.
    static constexpr int kMaxPages = 65536;

    TCurveWindow(const ModeWindowContext& ctx, const QString& objectName, const QString& title,
                 QWidget* parent = nullptr);

    // ---- pages ----
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TCurvePage* CurvePage(int index) const;
    // The index of a page of this window, -1 for another.
    int PageIndexOf(const TCurvePage* page) const;
    int CurrentPage() const;
    // Selects plot page and table page of a page index.
    void SelectPage(int index);
    bool OverlaySelected() const;
    TMeasurementPlot* OverlayPlot() const { return overlayPlot_; }
    // A new overlay channel, coloured from the channel colour list; points
    // of a running run go to the newest one.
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
    QString MemoText() const;

    // "Goto Lambda": the frame's wavelength dialog; the instrument is ready
    // after a move.
    void GotoLambdaCommand();

    // ---- files ----
    void SaveCommand() override;
    // Saves the current page under a name (the mode's extension); false
    // with a message when no page is selected or the write fails.
    bool SavePageTo(const QString& fileName);
    void LoadCommand() override;
    // Loads a data file of the mode into a page; false, told why, when it
    // cannot be read.
    virtual bool LoadFile(const QString& fileName) = 0;
    // The current page's export document; the overlay and the peak table
    // have none.
    bool CurrentExportDocument(TExportDocument& doc) override;
    // The current page as CSV (extension "csv" when the name has none).
    bool ExportCsvTo(const QString& fileName) { return ExportDocumentTo(TExportFormat::Csv, fileName); }

    // ---- series ----
    // A series waits for its next run.
    bool RepeatWaiting() const;

protected:
    // Builds the window's widgets under its toolbar (call once, from the
    // constructor); the overlay's channel 0 and axes are the window's to set.
    void buildLayout(QToolBar* toolBar);

    // ---- what the mode says ----
    // A page for new widgets, its axes set from the run's parameters.
    virtual TCurvePage* createPage(TMeasurementPlot* plot, ResultsGrid* table, const QString& caption) = 0;
    // Colour of overlay channel `index`.
    virtual QColor channelColor(int index) const = 0;
    // The file dialogs' filter of the mode's data files.
    virtual QString dataFileFilter() const = 0;
    // A file name with the extension of the mode's data files.
    virtual QString dataFileName(const QString& fileName) const = 0;
    // Writes a page's record; throws when the file cannot be written.
    virtual void writeRecord(TCurvePage& page, const QString& fileName) = 0;
    // What "Save" and export say when no page is selected.
    virtual QString selectPageText() const = 0;
    // False, after telling the user, when the current page may not be saved.
    virtual bool maySave(TCurvePage&) { return true; }
    // The page's record as an export document.
    virtual TExportDocument exportDocument(TCurvePage& page) const = 0;
    // The plot menu's "Reset" on a page, its x limits, and the mode's items.
    virtual void resetAxes(TCurvePage& page) = 0;
    virtual void plotXLimits(double& xMin, double& xMax) const = 0;
    virtual void addPlotMenuItems(QMenu* menu) = 0;
    virtual void beforePlotMenu() {}
    // After a page was closed (the pages after it moved up).
    virtual void pageRemoved(int /*index*/) {}

    // ---- the runs of a series ----
    // What the run's parameters say about its pages.
    struct RunSettings {
        bool overlay = false;   // each run also drawn into the overlay
        bool autoSave = false;  // each run's page saved under a numbered name
        QString fileName;       // the name the automatic save numbers
        TExamFileType fileType = eftSpectrum;
    };
    virtual RunSettings runSettings() const = 0;
    // The window's measuring run.
    virtual TExam& measuringRun() const = 0;
    // A page a run is about to fill: the run's parameters, the sample.
    virtual void startRunPage(TCurvePage& page) = 0;
    // A page whose run ended: its parameters when it has none yet, the time.
    virtual void completeRunPage(TCurvePage& page) = 0;
    // Before the next run of a series opens its page and starts.
    virtual void beforeSeriesRun() {}
    // The window's parameters kept in the settings store.
    virtual void saveSettings() = 0;

    // Start: the run fills the last page unless it holds data (then a new
    // one), drawn into the overlay when asked; the series begins and the run
    // starts. False when no page could be opened or the run did not start.
    bool startSeries(RunOwner& run, const TRepeatSeries& series);
    // A new page for the next run or cell, started.
    TCurvePage* openRunPage();
    // The current page's run or cell has ended: its record is complete and
    // not saved.
    void finishRunPage();
    // The run ended: its points kept, its page finished and saved when asked,
    // the settings kept; then the series waits or "Scan complete!".
    void endRun();
    // Saves the current page under the numbered name of the automatic save;
    // false, told why, when it fails.
    bool autoSavePage();
    // The messages of a side run of the window (a baseline or zeroing run
    // owned by `run`): its progress and prompts, its end (`done`), a lost
    // link (the run released); `other` sees the rest.
    void handleSideRunMessage(RunOwner& run, const ExamMessage& m, const std::function<void()>& done,
                              const std::function<void(const ExamMessage&)>& other = {});
    // A point of the running run drawn into the overlay's newest channel
    // too, when the run draws into the overlay.
    void overlayPoint(double x, double y);
    // After Stop: a run broken off leaves its page empty (its readings are
    // not a whole run) unless `keepPage` (a series that was only waiting
    // keeps its finished runs).
    void afterStop(bool keepPage);
    SeriesTimer* series_ = nullptr;

    // Adds a plot page and a table page captioned "Data<n>" and makes the
    // page current. Null, with a message, beyond kMaxPages.
    TCurvePage* openCurvePage();
    // The page a loaded or recovered record goes to: the last page when it
    // is empty, else a new one; current. Null beyond the page limit.
    TCurvePage* pageToFill();
    // Saves a page's record under `fileName`; the page is then captioned
    // with the file's name. False, told why, when the file cannot be
    // written: the file there before is kept.
    bool writePage(TCurvePage& page, const QString& fileName);
    // The operator of the report settings, for exports.
    QString operatorName() const;

    // What the report of a curve page shows: the page's own sample and
    // remarks (empty: the report settings' texts stand), the data mode, the
    // scan speed, when it was measured, the parameter memo, the plot, and
    // the shown marks as rows (x and value as the table writes them).
    struct CurveReport {
        QString sample, remarks;
        int resultType = 0;
        int scanSpeed = 0;
        QString measuredAt;
        QString memo;
        TMeasurementPlot* plot = nullptr;
        QString xTitle;
        struct Mark {
            QString x, y;
            bool peak = true;
        };
        std::vector<Mark> marks;
    };
    void fillCurveReport(TReport& report, const CurveReport& r);

    void onRefusedWhileBusy() override;
    QStringList UnsavedPages() const override;
    bool SaveUnsavedPages() override;

    const std::vector<TCurvePage*>& curvePages() const { return pages_; }

    PageSet* pageSet_ = nullptr;
    QTabWidget* graphPages_ = nullptr;
    QTabWidget* tablePages_ = nullptr;
    TMeasurementPlot* overlayPlot_ = nullptr;
    ResultsGrid* peakTable_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    PlotMenu* plotMenu_ = nullptr;
    // The overlay keeps its menu closed while a run draws into it.
    bool overlayMenuEnabled_ = true;

private:
    void buildPlotMenu();
    void repeatOrFinish();
    void nextSeriesRun();
    std::vector<TCurvePage*> pages_;
};

// The typed page accessors of a curve window whose pages are `PageT`.
template <class PageT>
class TCurveWindowOf : public TCurveWindow {
public:
    using TCurveWindow::TCurveWindow;
    PageT* Page(int index) const { return static_cast<PageT*>(CurvePage(index)); }
    int PageIndex(const PageT* page) const { return PageIndexOf(page); }
    PageT* Current() const { return Page(CurrentPage()); }
    PageT* OpenPage() { return static_cast<PageT*>(openCurvePage()); }

protected:
    PageT* PageToFill() { return static_cast<PageT*>(pageToFill()); }
};

}  // namespace absorbix
