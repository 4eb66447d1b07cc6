#pragma once
// Base of every measurement window: what all of them do alike, so that a
// mode's window holds only what is particular to its mode.
//  - the context it was opened with and its instrument;
//  - the ready check before a run and the refusal of commands while the
//    instrument is busy;
//  - the toolbar's "Data" (Save..., Load..., Export...) and "Report"
//    (Print, Preview, Settings...) menus, the report through BuildReport;
//  - the status line;
//  - the prompt handler of its runs;
//  - the close rules: a running run or series is stopped only after the
//    user agrees, and while that question is open the run's messages wait
//    (nothing pops up over it); pages not saved are listed with Save,
//    Discard and Cancel;
//  - the one dialog hook (RunDialog) that tests replace to answer dialogs.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

#include "instrument/exam_messages.h"
#include "instrument/model_capabilities.h"
#include "kit/dialog_runner.h"
#include "kit/mode_window_context.h"
#include "records/export_document.h"
#include "records/export_file.h"

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QToolBar;

namespace absorbix {

class PromptHandler;
class RunProgress;
class TExam;
class TMeasurementPlot;
class TReport;

class TMeasurementWindow : public QWidget {
    Q_OBJECT
public:
    TMeasurementWindow(const ModeWindowContext& ctx, const QString& objectName, const QString& title,
                       QWidget* parent = nullptr);
    ~TMeasurementWindow() override;

    const ModeWindowContext& Context() const { return ctx_; }
    TInstrumentRec& Instrument() const { return *ctx_.instrument; }
    // What the instrument's model does: windows ask this, not model numbers.
    const TModelCapabilities& Capabilities() const { return capabilities_; }
    bool Busy() const;
    QAction* Action(const QString& objectName) const;
    QString StatusText() const;
    // The run's progress, shown beside the status line.
    RunProgress* progress() const { return progress_; }
    // The program folder and its "Data" folder; empty without a workstation.
    QString ProgramFolderPath() const;
    QString DataFolderPath() const;
    // Where a file dialog of this window starts: the folder of the last file
    // the user chose, else the program folder's Data.
    QString FileDialogFolder() const;
    // A data file this window saved or loaded: its folder is where the next
    // file dialog starts, and it heads the main window's recent files.
    void NoteDataFile(const QString& fileName);

    // ---- commands of every window ----
    virtual void SaveCommand() = 0;
    virtual void LoadCommand() = 0;
    virtual void ExportCommand() = 0;
    // "Export CSV...", "Export XLSX..." and, for windows of curves,
    // "Export JCAMP-DX...": the current page's export document written in
    // that format to a file the user chooses.
    void ExportFormatCommand(TExportFormat format);
    // Writes the current page's document to fileName; false, told why, when
    // there is no page or the file cannot be written (a file there before
    // is kept). JCAMP-DX writes one file per curve.
    bool ExportDocumentTo(TExportFormat format, const QString& fileName);
    // The current page as an export document; false, after telling the user,
    // when there is none.
    virtual bool CurrentExportDocument(TExportDocument& /*doc*/) { return false; }
    void PrintCommand();
    void PreviewCommand();
    void ReportSettingsCommand();
    // Fills the report of the current page; false (the user told why) when
    // it cannot be made.
    virtual bool BuildReport(TReport& report) = 0;

    // The dialog hook of every window and its prompts.
    static void SetDialogRunner(DialogRunner runner) { absorbix::SetDialogRunner(std::move(runner)); }
    static int RunDialog(QDialog& dialog) { return absorbix::RunDialog(dialog); }

signals:
    // After every handled run message (tests wait on it).
    void messageHandled(uint32_t id);

protected:
    // True, after telling the user, when the instrument is busy or not ready.
    bool StatusRefused();
    // True when the instrument is busy; the window then shows the page being
    // measured (onRefusedWhileBusy).
    bool refuseWhenBusy();
    virtual void onRefusedWhileBusy() {}

    // Toolbar pieces: an action with an object name bound to `fn`, and the
    // Data and Report menus.
    QToolBar* newToolBar(const QString& objectName);
    QAction* addAction(QToolBar* bar, const char* objectName, const QString& text, std::function<void()> fn);
    QAction* addMenuItem(QMenu* menu, const char* objectName, const QString& text, std::function<void()> fn);
    void addMenuButton(QToolBar* bar, const char* objectName, const QString& text, QMenu* menu);
    // The Data menu: Save, Load, Export (the legacy worksheet), the export
    // formats (JCAMP-DX for windows of `curves`). Returned for a window's
    // own items.
    QMenu* addDataMenu(QToolBar* bar, bool curves = false);
    // Who exports on what: the report settings' operator, the instrument's
    // model and serial number.
    TExportSource exportSource() const;
    void addReportMenu(QToolBar* bar);
    // The keys every measurement window answers while it has the focus:
    // Start F5, Stop Esc or Shift+F5, Save Ctrl+S, Print Ctrl+P, Close
    // Ctrl+W (on the actions of those names; call once the toolbar is built).
    void installShortcuts();

    // Loads the report template of the window's mode (file name prefix such
    // as "spec_") with the report header and footer texts; false with an
    // error box when the template is missing.
    bool LoadReportTemplate(TReport& report, const QString& prefix);

    QLabel* statusLine() const { return status_; }
    // The status area: the status line and the progress (for the layout).
    QWidget* statusArea() const { return statusArea_; }
    // Follows a run's steps and end in the progress bar (call from the
    // run's message handler).
    void trackProgress(const ExamMessage& m, const TExam& run);
    void showStatus(const QString& text);
    // The status line follows the plot's data cursor: its x and y, with the
    // digits of the cursor readout, whenever the cursor moves.
    void followCursor(TMeasurementPlot* plot);
    // The plot as the report's picture "Picture1": drawn for the report's
    // page at print resolution, without cursor or selection.
    static void SetReportPlot(TReport& report, TMeasurementPlot* plot);
    PromptHandler& Prompts() const { return *prompts_; }

    // ---- close rules ----
    // A run or a series in progress.
    virtual bool RunActive() const = 0;
    // Stops what RunActive reports, before the window closes.
    virtual void StopForClose() = 0;
    // The captions of the pages that hold data not saved to a file.
    virtual QStringList UnsavedPages() const { return {}; }
    // Saves those pages, each through the save dialog; false when the user
    // cancelled one (the window then stays open).
    virtual bool SaveUnsavedPages() { return true; }
    // Ends the window's runs; called once the close is agreed.
    virtual void ReleaseRuns() = 0;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

    // A run's message handler starts with this: while the close question is
    // open the message waits and `handler` gets it after the answer (points
    // only, once the user chose to close). True when the message waits.
    bool holdWhileAsking(const ExamMessage& m, std::function<void(const ExamMessage&)> handler);

private:
    struct HeldMessage {
        ExamMessage message;
        std::function<void(const ExamMessage&)> handler;
    };
    void replayHeld(bool pointsOnly);

    ModeWindowContext ctx_;
    TModelCapabilities capabilities_;
    QLabel* status_ = nullptr;
    RunProgress* progress_ = nullptr;
    QWidget* statusArea_ = nullptr;
    PromptHandler* prompts_ = nullptr;
    bool asking_ = false;
    std::vector<HeldMessage> held_;
};

}  // namespace absorbix
