#pragma once
// The spectrum-scan window: owns one TSpectrumExam, starts, repeats and
// stops scans, shows each scan as a page (plot page and table page of the
// same index, see spectrum_page.h), keeps the overlay plot of page "Data",
// runs the baseline of TypeID 11 instruments, and saves, loads, exports and
// prints spectra. The processing commands (peak picking, conversions,
// arithmetic, overlay choice, channel colours) live in
// form_spectrum_scan_processing.cpp.
//
// The run's messages arrive through a QtExamOwner on this thread; prompts
// open the shell's prompt dialogs and resume the run on OK. The wait
// between the scans of a series runs on a timer: the window stays live and
// Stop ends the series during the wait.

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "instrument/exam_messages.h"
#include "modes/spectrum/spectrum_exam.h"
#include "modes/spectrum/window/spectrum_page.h"
#include "shell/mode_window_registry.h"

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QToolBar;

namespace absorbix {

class QtExamOwner;
class ResultsGrid;
class TBaseLineExam;
class TPromptDialog;
class TReport;
class TSpectrumPlot;

class TFormSpectrumScan : public QWidget {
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
    void SaveCommand();
    // Saves the current page under a name (extension made "std"); false
    // with a message when no spectrum page is selected or the write fails.
    bool SavePageTo(const QString& fileName);
    void LoadCommand();
    // Loads a .std file into a page (a new one unless the last page is
    // empty). False with an error box when the file cannot be read.
    bool LoadFile(const QString& fileName);
    void ExportCommand();
    bool ExportTo(const QString& fileName);
    void PrintCommand();
    void PreviewCommand();
    // The report of the current page; false when the template is missing.
    bool BuildReport(TReport& report);
    void UnmarkCommand();

    // ---- processing commands (form_spectrum_scan_processing.cpp) ----
    void PeakPickingCommand();
    void ConversionCommand();
    void ArithmeticCommand();
    void OverlayCommand();
    void ChannelColorCommand();
    void MarkCommand();
    void AllMarkCommand();
    // Peak, valley and conversion messages; true when handled.
    bool HandleProcessingMessage(const ExamMessage& m);

    // ---- pages ----
    int PageCount() const { return static_cast<int>(pages_.size()); }
    TSpectrumPage* Page(int index) const;
    int CurrentPage() const { return currentPage_; }
    TSpectrumPage* Current() const { return Page(currentPage_); }
    // Adds a plot page and a table page captioned "Data<n>" and makes the
    // page current. Null, with a message, beyond kMaxPages.
    TSpectrumPage* OpenPage();
    // Selects plot page and table page of a page index.
    void SelectPage(int index);
    bool OverlaySelected() const;
    TSpectrumPlot* OverlayPlot() const { return overlayPlot_; }
    // A new overlay channel, coloured from the channel colour list; points
    // of a running scan go to the newest one.
    int AddOverlayChannel(const QString& title);
    void SetPageCaption(int index, const QString& caption);
    QTabWidget* GraphPages() const { return graphPages_; }
    QTabWidget* TablePages() const { return tablePages_; }
    ResultsGrid* PeakTable() const { return peakTable_; }
    // The plot of the selected graphic page (the overlay plot for "Data").
    TSpectrumPlot* SelectedPlot() const;
    QMenu* PlotMenu() const { return plotMenu_; }
    void UpdatePlotMenu();

    // ---- state ----
    TSpectrumExam& Exam() const { return *exam_; }
    TInstrumentRec& Instrument() const { return *ctx_.instrument; }
    int TypeId() const { return ctx_.instrument->typeId(); }
    QString StatusText() const;
    QString MemoText() const;
    int ScanCounter() const { return scanCounter_; }
    bool RepeatWaiting() const;
    bool Busy() const { return ctx_.instrument->status() == isBusy; }
    // The file name of the automatic save for page number `pageNumber`
    // (from 1): SpecFileName, or SpecFileName less its last four characters
    // + "_" + the number in a series or a multi-cell scan; extension "std".
    static QString AutoSaveName(const TSpectrumExamParam& p, int pageNumber, bool series);
    QAction* Action(const QString& objectName) const;
    // Handles one message of the window's run as the event loop would.
    void DeliverMessage(const ExamMessage& m) { handleMessage(m); }

    // Every modal dialog of the window runs through this; tests replace it
    // to answer dialogs. The default is QDialog::exec().
    using DialogRunner = std::function<int(QDialog&)>;
    static void SetDialogRunner(DialogRunner runner);
    static int RunDialog(QDialog& dialog);

signals:
    // After every handled run message (tests wait on it).
    void messageHandled(uint32_t id);

protected:
    void closeEvent(QCloseEvent* event) override;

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
    bool prompt(const ExamMessage& m, TExam& run);
    // Gives the current page the run's points of its cell and a parameter
    // snapshot.
    void takeRunPoints();
    bool autoSave();
    void repeatOrFinish();
    void nextScan();
    void endSeries();
    bool refuseWhenBusy();
    void refillMemo();
    void closeWaitBox();
    void graphPageChanged(int index);
    void tablePageChanged(int index);
    void showStatus(const QString& text);
    void saveSettings();
    bool baselineRunning() const { return baseline_ != nullptr; }
    int cellsScanned() const;

    ModeWindowContext ctx_;
    QtExamOwner* owner_ = nullptr;
    QtExamOwner* baselineOwner_ = nullptr;
    std::unique_ptr<TSpectrumExam> exam_;
    std::unique_ptr<TBaseLineExam> baseline_;
    std::vector<TSpectrumPage*> pages_;
    int currentPage_ = -1;
    int scanCounter_ = 1;
    int runPointStart_ = 0;  // first run point of the current cell's page
    std::vector<int32_t> referenceCells_;
    bool overlayMenuEnabled_ = true;
    bool syncing_ = false;
    bool unsaved_ = false;

    QToolBar* toolBar_ = nullptr;
    QTabWidget* graphPages_ = nullptr;
    QTabWidget* tablePages_ = nullptr;
    TSpectrumPlot* overlayPlot_ = nullptr;
    ResultsGrid* peakTable_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QLabel* status_ = nullptr;
    QMenu* plotMenu_ = nullptr;
    QTimer* repeatTimer_ = nullptr;
    template <class Box>
    void ShowOnce(TPromptDialog*& box);
    TPromptDialog* waitBox_ = nullptr;
    TPromptDialog* busyBox_ = nullptr;
};

}  // namespace absorbix
