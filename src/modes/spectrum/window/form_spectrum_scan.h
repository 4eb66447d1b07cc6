#pragma once
// The spectrum-scan window: owns one TSpectrumExam, starts, repeats and
// stops scans, shows each scan as a page (plot page and table page of the
// same index, see spectrum_page.h), keeps the overlay plot of page "Data",
// runs the baseline of models with a baseline per cell, and saves, loads, exports and
// prints spectra. The processing commands (peak picking, conversions,
// arithmetic, overlay choice, channel colours) live in
// form_spectrum_scan_processing.cpp.
//
// The window is a curve window of the kit (kit/curve_window.h): its runs
// are owned through RunOwner, their prompts answered by the kit's prompt
// handler, its pages, files and plot menu are the kit's. The wait between
// the scans of a series runs on a timer: the window stays live and Stop
// ends the series during the wait.

#include <QString>
#include <vector>

#include "instrument/exam_messages.h"
#include "kit/curve_window.h"
#include "kit/run_owner.h"
#include "modes/spectrum/spectrum_exam.h"
#include "modes/spectrum/window/spectrum_page.h"
#include "records/run_journal_reader.h"

class QMenu;
class QToolBar;

namespace absorbix {

class SeriesTimer;
class TReport;

class TFormSpectrumScan : public TCurveWindowOf<TSpectrumPage> {
    Q_OBJECT
public:
    explicit TFormSpectrumScan(const ModeWindowContext& ctx, QWidget* parent = nullptr);
    ~TFormSpectrumScan() override;

    // ---- commands ----
    void StartCommand();
    void StopCommand();
    void ParamCommand();
    // What OK of the parameter dialog does with the new record.
    void ApplyParam(const TSpectrumExamParam& p);
    void BaselineCommand();
    // Loads a .std file into a page (a new one unless the last page is
    // empty). False with an error box when the file cannot be read.
    bool LoadFile(const QString& fileName) override;
    // "Import...": a spectrum from a CSV or JCAMP-DX file (a reference to
    // overlay) into a page, as LoadFile does, leaving the window's
    // parameters as they are. False with an error box naming the file and
    // the line when it cannot be read.
    void ImportCommand();
    bool ImportFile(const QString& fileName);
    // The points of a run that did not end (its journal), one page per cell,
    // each unsaved. False when the journal holds no point.
    bool RecoverRun(const TJournalContents& journal);
    void ExportCommand() override;
    // The shown page as a spreadsheet (header block, numbers as numbers),
    // or the peak table's rows when that is shown.
    bool ExportTo(const QString& fileName);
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

    void UpdatePlotMenu();

    // ---- state ----
    TSpectrumExam& Exam() const { return *run_.as<TSpectrumExam>(); }
    bool BaselinePerCell() const { return Capabilities().Cells == TCellScheme::BaselinePerCell; }
    // The number of the scan a series is at: the next one once a scan ended.
    int ScanCounter() const;
    // The file name of the automatic save for page number `pageNumber`
    // (from 1): SpecFileName, or SpecFileName less its last four characters
    // + "_" + the number in a series or a multi-cell scan; extension "std".
    static QString AutoSaveName(const TSpectrumExamParam& p, int pageNumber, bool series);
    // Handles one message of the window's run as the event loop would.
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
    TExportDocument exportDocument(TCurvePage& page) const override;
    void resetAxes(TCurvePage& page) override;
    void plotXLimits(double& xMin, double& xMax) const override;
    void addPlotMenuItems(QMenu* menu) override;
    void beforePlotMenu() override { UpdatePlotMenu(); }
    void pageRemoved(int index) override;
    RunSettings runSettings() const override;
    TExam& measuringRun() const override;
    void startRunPage(TCurvePage& page) override;
    void completeRunPage(TCurvePage& page) override;
    void beforeSeriesRun() override { runCell_ = 0; }
    void saveSettings() override;

private:
    void buildUi();
    QToolBar* buildToolBar();
    void handleMessage(const ExamMessage& m);
    void handleBaselineMessage(const ExamMessage& m);
    void onPoint(const ExamMessage& m);
    void onCellDone();
    void onZeroingDone(bool fromBaseline);
    void onExamDone();
    void refillMemo();
    int cellsScanned() const;
    TSpectrumExam* exam() const { return run_.as<TSpectrumExam>(); }
    const ModeWindowContext& ctx() const { return Context(); }

    RunOwner run_;
    RunOwner baseline_;
    int runCell_ = 0;     // the cell of the running scan, counted from 0 in SampleCells
    QString sampleName_;  // typed in the parameter dialog, given to each new scan's page
    QString remarks_;
    std::vector<int32_t> referenceCells_;
};

}  // namespace absorbix
