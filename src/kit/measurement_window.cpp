/*
 * Provides the shared window behind measurement pages: a status row with a text label and a
 * RunProgress, a PromptHandler, and helpers that build toolbar buttons and menus whose actions are
 * found again by object name. Page commands such as exporting, printing and previewing first pass
 * through refuseWhenBusy. Reports are built by BuildReport and then printed or previewed.
 * installShortcuts looks actions up by name, so it must run after the toolbar and menus exist.
 * While closeEvent shows its question, run messages go through holdWhileAsking into held_, and
 * replayHeld delivers them once the answer is known.
 */
#include "kit/measurement_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include "instrument/instrument_manager.h"
#include "instrument/workstation.h"
#include "kit/file_chooser.h"
#include "kit/language_file.h"
#include "kit/measurement_plot.h"
#include "kit/message_box.h"
#include "kit/ui_memory.h"
#include "kit/prompt_handler.h"
#include "kit/run_progress.h"
#include "instrument/exam.h"
#include "kit/report.h"
#include "records/file_error.h"
#include "records/print_param.h"

namespace absorbix {

TMeasurementWindow::TMeasurementWindow(const ModeWindowContext& ctx, const QString& objectName, const QString& title,
                                       QWidget* parent)
    : QWidget(parent), ctx_(ctx), capabilities_(ctx.instrument->Capabilities()) {
    setObjectName(objectName);
    setWindowTitle(title);
    // Once a close is accepted, Qt deletes the window.
    setAttribute(Qt::WA_DeleteOnClose);
    statusArea_ = new QWidget(this);
    auto* statusLayout = new QHBoxLayout(statusArea_);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    status_ = new QLabel(statusArea_);
    status_->setObjectName(QStringLiteral("lblStatus"));
    status_->setFrameShape(QFrame::StyledPanel);
    progress_ = new RunProgress(statusArea_);
    // A stretch of 1 lets the status text take the spare width while the progress widget keeps its
    // own size.
    statusLayout->addWidget(status_, 1);
    statusLayout->addWidget(progress_);
    prompts_ = new PromptHandler(this);
}

TMeasurementWindow::~TMeasurementWindow() = default;

void TMeasurementWindow::trackProgress(const ExamMessage& m, const TExam& run) { progress_->track(m, run); }

// Only the isBusy status counts as busy; statuses that are merely not ready do not.
bool TMeasurementWindow::Busy() const { return ctx_.instrument->status() == isBusy; }

// findChild searches recursively, so it also finds actions owned by toolbars and menus that are
// children of this window.
QAction* TMeasurementWindow::Action(const QString& objectName) const { return findChild<QAction*>(objectName); }

QString TMeasurementWindow::StatusText() const { return status_->text(); }
void TMeasurementWindow::showStatus(const QString& text) { status_->setText(text); }

void TMeasurementWindow::followCursor(TMeasurementPlot* plot) {
    // The signal's arguments are ignored; an empty text, which means no cursor is shown, leaves
    // the status unchanged.
    connect(plot, &TMeasurementPlot::cursorMoved, this, [this, plot] {
        const QString text = plot->cursorStatusText();
        if (!text.isEmpty()) showStatus(text);
    });
}

void TMeasurementWindow::SetReportPlot(TReport& report, TMeasurementPlot* plot) {
    // A null plot leaves the report's picture untouched; the picture is drawn at the width the
    // report's layout gives it.
    if (plot) report.setPicture(QStringLiteral("Picture1"), plot->printImage(report.pictureWidth()));
}

QString TMeasurementWindow::ProgramFolderPath() const {
    // Without a workstation both folder paths are empty strings.
    return ctx_.workstation ? ctx_.workstation->folder().file(QString()) : QString();
}

QString TMeasurementWindow::DataFolderPath() const {
    return ctx_.workstation ? ctx_.workstation->folder().dataDir() : QString();
}

QString TMeasurementWindow::FileDialogFolder() const { return UiMemory::instance().startFolder(DataFolderPath()); }

void TMeasurementWindow::NoteDataFile(const QString& fileName) {
    UiMemory::instance().rememberFolderOf(fileName);
    UiMemory::instance().addRecentFile(fileName);
}

// Busy is checked first so that a running instrument gets its own message; any status other than
// ready is refused with a text for that status.
bool TMeasurementWindow::StatusRefused() {
    if (Instrument().status() == isBusy) {
        ErrorBox(this, MessageText(kMsgRunning));
        return true;
    }
    if (Instrument().status() != isReady) {
        ErrorBox(this, NotReadyText(Instrument().status()));
        return true;
    }
    return false;
}

// Unlike StatusRefused, this refuses only a busy instrument and leaves the reaction to
// onRefusedWhileBusy.
bool TMeasurementWindow::refuseWhenBusy() {
    if (!Busy()) return false;
    onRefusedWhileBusy();
    return true;
}

// ------------------------------------------------------------------ toolbar

QToolBar* TMeasurementWindow::newToolBar(const QString& objectName) {
    auto* bar = new QToolBar(this);
    bar->setObjectName(objectName);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return bar;
}

QAction* TMeasurementWindow::addAction(QToolBar* bar, const char* objectName, const QString& text,
                                       std::function<void()> fn) {
    QAction* a = bar->addAction(text);
    a->setObjectName(QString::fromLatin1(objectName));
    // The callback is moved into the lambda, and the checked argument of triggered is not used.
    connect(a, &QAction::triggered, this, [fn = std::move(fn)] { fn(); });
    return a;
}

QAction* TMeasurementWindow::addMenuItem(QMenu* menu, const char* objectName, const QString& text,
                                         std::function<void()> fn) {
    QAction* a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(objectName));
    connect(a, &QAction::triggered, this, [fn = std::move(fn)] { fn(); });
    return a;
}

void TMeasurementWindow::addMenuButton(QToolBar* bar, const char* objectName, const QString& text, QMenu* menu) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setText(text);
    b->setMenu(menu);
    // With InstantPopup, a click anywhere on the button opens the menu.
    b->setPopupMode(QToolButton::InstantPopup);
    bar->addWidget(b);
}

QMenu* TMeasurementWindow::addDataMenu(QToolBar* bar, bool curves) {
    auto* data = new QMenu(this);
    addMenuItem(data, "actSave", QStringLiteral("Save..."), [this] { SaveCommand(); });
    addMenuItem(data, "actLoad", QStringLiteral("Load..."), [this] { LoadCommand(); });
    addMenuItem(data, "actExport", QStringLiteral("Export..."), [this] { ExportCommand(); });
    data->addSeparator();
    addMenuItem(data, "actExportCsv", QStringLiteral("Export CSV..."),
                [this] { ExportFormatCommand(TExportFormat::Csv); });
    addMenuItem(data, "actExportXlsx", QStringLiteral("Export XLSX..."),
                [this] { ExportFormatCommand(TExportFormat::Xlsx); });
    // JCAMP-DX export is offered only when curves is set.
    if (curves)
        addMenuItem(data, "actExportJcamp", QStringLiteral("Export JCAMP-DX..."),
                    [this] { ExportFormatCommand(TExportFormat::Jcamp); });
    addMenuButton(bar, "tbData", QStringLiteral("Data"), data);
    return data;
}

TExportSource TMeasurementWindow::exportSource() const {
    TExportSource source;
    if (ctx_.printParam) source.operatorName = ctx_.printParam->Operator;
    const TInstrumentRec& inst = Instrument();
    if (inst.Profile) source.instrument = inst.Profile->Name;
    // Profile name "X" and serial 12 give "X #12"; a serial of 0 is left out. A serial without a
    // profile gives " #12", which the trim turns into "#12".
    if (inst.SerialNo) source.instrument += QStringLiteral(" #") + QString::number(inst.SerialNo);
    source.instrument = source.instrument.trimmed();
    return source;
}

void TMeasurementWindow::ExportFormatCommand(TExportFormat format) {
    if (refuseWhenBusy()) return;
    // An empty name means the file dialog was cancelled.
    const QString name = ChooseSaveFile(this, DataFolderPath(), ExportFilter(format));
    if (!name.isEmpty()) ExportDocumentTo(format, name);
}

bool TMeasurementWindow::ExportDocumentTo(TExportFormat format, const QString& fileName) {
    TExportDocument doc;
    // When no document can be built, nothing is written and no message is shown here.
    if (!CurrentExportDocument(doc)) return false;
    try {
        WriteExport(doc, format, fileName);
    } catch (const FileError& e) {
        ErrorBox(this, e.message());
        return false;
    }
    showStatus(UiText(QStringLiteral("M5"), QStringLiteral("Export finish!")) + QLatin1Char(' ') + fileName);
    return true;
}

void TMeasurementWindow::addReportMenu(QToolBar* bar) {
    auto* report = new QMenu(this);
    addMenuItem(report, "actPrint", QStringLiteral("Print"), [this] { PrintCommand(); });
    addMenuItem(report, "actPreview", QStringLiteral("Preview"), [this] { PreviewCommand(); });
    addMenuItem(report, "actReportSettings", QStringLiteral("Settings..."), [this] { ReportSettingsCommand(); });
    addMenuButton(bar, "tbReport", QStringLiteral("Report"), report);
}

void TMeasurementWindow::installShortcuts() {
    const struct {
        const char* action;
        QList<QKeySequence> keys;
    } bindings[] = {
        {"actStart", {QKeySequence(Qt::Key_F5)}},
        {"actStop", {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::SHIFT | Qt::Key_F5)}},
        {"actSave", {QKeySequence(Qt::CTRL | Qt::Key_S)}},
        {"actPrint", {QKeySequence(Qt::CTRL | Qt::Key_P)}},
    };
    for (const auto& b : bindings) {
        QAction* a = Action(QString::fromLatin1(b.action));
        // Actions a page does not have are skipped, so pages without a Stop or Print action still
        // get the other keys.
        if (!a) continue;
        a->setShortcuts(b.keys);
        // Only the window with the focus answers; actions inside a menu
        // need the window to carry them.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The class's own addAction overloads hide QWidget::addAction, so the base version is
        // named explicitly.
        QWidget::addAction(a);
    }
    auto* close = new QAction(this);
    close->setObjectName(QStringLiteral("actCloseWindow"));
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // In the main window's work area the window sits in a frame of its own.
    connect(close, &QAction::triggered, this, [this] {
        // Closing the frame instead of the widget removes the whole sub-window from the work area.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget())) frame->close();
        else this->close();
    });
    QWidget::addAction(close);
}

bool TMeasurementWindow::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        // In the main window's work area the frame's own menu offers Ctrl+W
        // for "Close" too, in the whole main window; two owners of one key
        // make it do nothing. The window's own Ctrl+W, which closes just the
        // window that has the focus, is the one kept.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget()); frame && frame->systemMenu()) {
            const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
            for (QAction* a : frame->systemMenu()->actions()) {
                QList<QKeySequence> keys = a->shortcuts();
                // removeAll returns how many entries it removed; shortcuts are rewritten only for
                // actions that had Ctrl+W.
                if (keys.removeAll(ctrlW) > 0) a->setShortcuts(keys);
            }
        }
    }
    return QWidget::event(event);
}

// ------------------------------------------------------------------- report

bool TMeasurementWindow::LoadReportTemplate(TReport& report, const QString& prefix) {
    // Without print parameters, orientation 0 is used to pick the template.
    const int orientation = ctx_.printParam ? ctx_.printParam->Orientation : 0;
    const QString path = ReportTemplateFile(ProgramFolderPath(), prefix, orientation, UseLanguageFile());
    if (!report.load(path)) {
        ErrorBox(this, report.errorText());
        return false;
    }
    // The print parameters are applied only after the template has loaded.
    if (ctx_.printParam) report.applyPrintParam(*ctx_.printParam);
    return true;
}

void TMeasurementWindow::PrintCommand() {
    if (refuseWhenBusy()) return;
    TReport report;
    // A report that fails to build is neither printed nor shown.
    if (BuildReport(report)) report.printWithDialog(this);
}

void TMeasurementWindow::PreviewCommand() {
    if (refuseWhenBusy()) return;
    TReport report;
    if (BuildReport(report)) report.preview(this);
}

void TMeasurementWindow::ReportSettingsCommand() {
    // Without a callback in the context this command does nothing.
    if (ctx_.editReportSettings) ctx_.editReportSettings();
}

// -------------------------------------------------------------------- close

bool TMeasurementWindow::holdWhileAsking(const ExamMessage& m, std::function<void(const ExamMessage&)> handler) {
    // Returns false when no question is open, so the caller handles the message itself.
    if (!asking_) return false;
    held_.push_back({m, std::move(handler)});
    return true;
}

void TMeasurementWindow::replayHeld(bool pointsOnly) {
    std::vector<HeldMessage> held;
    // held_ is emptied before any handler runs, so a handler that holds a message again does not
    // disturb this loop.
    held.swap(held_);
    for (const HeldMessage& h : held)
        if (!pointsOnly || h.message.id == WM_EXAM_POINT) h.handler(h.message);
}

void TMeasurementWindow::closeEvent(QCloseEvent* event) {
    if (RunActive()) {
        // asking_ stays set during the modal question, whose event loop can deliver run messages;
        // holdWhileAsking queues them instead.
        asking_ = true;
        const Answer a = AskQuestion(
            this, QString(),
            UiText2(QStringLiteral("The instrument is running or low energy,Please restart the instrument and "
                                   "software ,Exit or not?"),
                    QStringLiteral("仪器正在运行或能量过低，请重新启动仪器和软件，是否退出?")),
            {Answer::Yes, Answer::No}, Answer::Yes);
        asking_ = false;
        if (a != Answer::Yes) {
            // On No the run goes on, so every held message is delivered and the close is ignored.
            replayHeld(false);
            event->ignore();
            return;
        }
        // After the run is stopped, only held WM_EXAM_POINT messages are replayed; other held
        // messages are dropped.
        StopForClose();
        // What was measured while the question was open stays on its page.
        replayHeld(true);
    }
    const QStringList unsaved = UnsavedPages();
    if (!unsaved.isEmpty()) {
        const QString text = UiText(QStringLiteral("M18"), QStringLiteral("Save the current data?")) + "\n\n" +
                             unsaved.join(QLatin1Char('\n'));
        // The question offers Save, Discard and Cancel, with Discard as the default.
        const Answer a = AskQuestion(this, QString(), text, {Answer::Save, Answer::Discard, Answer::Cancel},
                                     Answer::Discard);
        // A save that fails keeps the window open just as Cancel does.
        if (a == Answer::Cancel || (a == Answer::Save && !SaveUnsavedPages())) {
            event->ignore();
            return;
        }
    }
    // Wait boxes are closed and runs released only after every question has allowed the close.
    prompts_->closeWaitBoxes();
    ReleaseRuns();
    event->accept();
}

}  // namespace absorbix
