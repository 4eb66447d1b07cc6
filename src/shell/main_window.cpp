/*
 * Builds and runs the program's main window: the constructor loads the program folder, settings,
 * settings store and language, then builds the actions, menus, toolbar and a bottom panel of run
 * and instrument buttons around an MDI area. Two paths lead to ApplyEnables: SetMainState, and a
 * 300 ms timer that notices changes in the instrument's status. ApplyEnables combines the state
 * table with the current instrument's status, while ApplyVisibility hides controls according to
 * the current profile. Measurement windows come from the mode window registry and receive a
 * ModeWindowContext that holds the workstation, the settings and callbacks into this window.
 * firstShow runs once, on the first show event; closing the window closes every subwindow before
 * ShutDown writes the settings once.
 */
#include "shell/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "instrument/exam.h"
#include "instrument/instrument_tables.h"
#include "instrument/qt_exam_owner.h"
#include "modes/mode_settings.h"
#include "records/ini_file.h"
#include "records/sys_settings.h"
#include "kit/dialog_runner.h"
#include "kit/file_chooser.h"
#include "kit/ui_memory.h"
#include "shell/dialogs/form_goto_lambda.h"
#include "kit/dialogs/form_auto_zero.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "shell/instrument_status_pane.h"

namespace absorbix {

namespace {

// One row per measurement mode: which mode it opens, the stem of its action object names, and its
// menu and toolbar texts.
struct ModeCaption {
    MeasureMode mode;
    const char* name;     // object name stem
    const char* caption;  // menu text
    const char* tool;     // toolbar text
};

// The order of these rows sets the order of modeActions_, so it is also the order of the entries
// in the Measurement menu and on the toolbar.
constexpr ModeCaption kModeCaptions[] = {
    {MeasureMode::Spectrum, "SpectrumScan", "Spectrum Scan", "Spectrum"},
    {MeasureMode::Photometric, "PhotometricScan", "Photometric Scan", "Photometric"},
    {MeasureMode::Kinetics, "KineticsScan", "Kinetics Scan", "Kinetics"},
    {MeasureMode::Quant, "Quantitative", "Quantitative Measurement", "Quantitative"},
    {MeasureMode::DNAProt, "DNAProtein", "DNA/Protein Measurement", "DNA/Protein"},
    {MeasureMode::Acidity, "Acidity", "Acidity Measurement", "Acidity"},
    {MeasureMode::Pesticide, "Pesticide", "Pesticide Measurement", "Pesticide"},
};

// Pads the serial number to 8 decimal digits with leading zeros, e.g. 1234 becomes "00001234";
// used on the current instrument's button and in the switch question.
QString SerialText(int32_t serial) { return QStringLiteral("%1").arg(serial, 8, 10, QLatin1Char('0')); }

}  // namespace

// The order matters here: the folder is loaded before anything reads from it, and the actions
// exist before ApplyEnables or ApplyVisibility can touch them. The enables themselves are first
// applied in firstShow, not here.
TFormMain::TFormMain(const Options& options, QWidget* parent) : QMainWindow(parent), options_(options) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Absorbix"));
    qRegisterMetaType<absorbix::ExamMessage>();

    // Program-wide tables start empty with every main window.
    Tables().reset();

    // options_.home may be empty; ProgramFolder::Resolve decides the folder in that case, and
    // home_ keeps the result for folder().
    const QString home = ProgramFolder::Resolve(options_.home);
    home_ = home;
    folderReady_ = ws_.load(home);
    if (!folderReady_) {
        // Without a program folder there is nothing to run: no instruments.
        ErrorBox(nullptr, ws_.error());
    }
    // A port given on the command line replaces whatever port the workstation loaded from the
    // folder.
    if (!options_.port.isEmpty()) ws_.setPortName(options_.port);
    // With no folder, UiMemory gets an empty file name and an empty default folder rather than a
    // path inside a folder that does not exist.
    UiMemory::instance().useFile(folderReady_ ? folder().file(QStringLiteral("Absorbix.ini")) : QString());
    UiMemory::instance().setDefaultFolder(folderReady_ ? folder().dataDir() : QString());
    IniFile& ini = ws_.settings();
    // COM defaults to 1 when the key is missing; the value is kept in comNumber_ and written back
    // unchanged by ShutDown.
    comNumber_ = static_cast<int>(ini.readInt("Settings", "COM", 1));
    printParam_ = ReadPrintParam(ini);
    SetLanguageType(static_cast<int>(ini.readInt("Language", "LanguageType", 0)));
    OpenLanguageFile(home);

    // The settings store is loaded only after RegisterModeSettings has run on it.
    sysSettings_ = std::make_unique<TSysSettings>(home);
    RegisterModeSettings(*sysSettings_);
    sysSettings_->Load();

    mainState_ = msNoInstrument;
    {
        // The tables are shared program-wide, so the cell-correction flag is written under their
        // lock; the inner block ends the lock as soon as the write is done.
        auto lock = Tables().lock();
        Tables().CellCorrOn = false;
    }

    // The MDI area is created before the build steps because buildBottomPanel places it in the
    // central column.
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MdiArea"));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    buildActions();
    buildMenus();
    buildToolBar();
    buildBottomPanel();

    // The zeroing progress dialog lives as long as the main window.
    autoZero_ = new TFormAutoZero(this);
    // Created hidden; the measurement windows reach it through ModeWindowContext::autoZero and
    // autoZeroDialog().
    autoZero_->hide();

    portLabel_ = new QLabel(this);
    statusBar()->addWidget(portLabel_);
    // Polls the current instrument's status every 300 ms, so that the Connect and Initialization
    // enables follow changes made outside this window.
    statusWatch_ = new QTimer(this);
    statusWatch_->setInterval(300);
    connect(statusWatch_, &QTimer::timeout, this, &TFormMain::watchInstrumentStatus);
    statusWatch_->start();
    statusPane_ = new TInstrumentStatusPane(&ws_, this);
    statusBar()->addPermanentWidget(statusPane_);
    // When the link is lost the state falls back to "instruments known" if there is still a
    // current instrument, which turns off measuring until the instrument is connected again.
    connect(statusPane_, &TInstrumentStatusPane::linkLost, this, [this](const QString& why) {
        SetMainState(current() ? msInstruments : msNoInstrument);
        ErrorBox(this, why);
    });
    // The default size; a stored geometry, when there is one, replaces it.
    resize(1100, 760);
    // The size and place the window had when the program was last closed.
    const QByteArray geometry = UiMemory::instance().mainWindowGeometry();
    if (!geometry.isEmpty()) restoreGeometry(geometry);
}

// Releases both run owners before the members are destroyed.
TFormMain::~TFormMain() {
    connectRun_.release();
    initRun_.release();
}

// ------------------------------------------------------------------ building

void TFormMain::buildActions() {
    // Each action is owned by the window and carries an object name, which findAction and the
    // language file can use to find it.
    auto make = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    actOpen_ = make("actOpen", QStringLiteral("&Open"));
    actOpen_->setShortcut(QKeySequence::Open);
    connect(actOpen_, &QAction::triggered, this, &TFormMain::openFileDialog);
    actExit_ = make("actExit", QStringLiteral("E&xit"));
    connect(actExit_, &QAction::triggered, this, &QWidget::close);

    // Each mode gets two actions, e.g. "actSpectrumScan" for the menu and "toolSpectrumScan" for
    // the toolbar. Because they are separate actions, ApplyVisibility can show one and hide the
    // other.
    for (const ModeCaption& c : kModeCaptions) {
        // Only the mode is set here; the menu and tool pointers are filled in just below, before
        // the row is stored.
        ModeActions m{c.mode};
        m.menu = make("", QString::fromLatin1(c.caption));
        m.menu->setObjectName(QStringLiteral("act%1").arg(QLatin1String(c.name)));
        m.tool = make("", QString::fromLatin1(c.tool));
        m.tool->setObjectName(QStringLiteral("tool%1").arg(QLatin1String(c.name)));
        m.tool->setToolTip(QString::fromLatin1(c.caption));
        // The mode is copied into each lambda, so every slot opens its own mode and does not
        // depend on the loop variable.
        const MeasureMode mode = c.mode;
        connect(m.menu, &QAction::triggered, this, [this, mode] { OpenModeWindow(mode); });
        connect(m.tool, &QAction::triggered, this, [this, mode] { OpenModeWindow(mode); });
        modeActions_.push_back(m);
    }

    actConnect_ = make("actConnect", QStringLiteral("Connect"));
    connect(actConnect_, &QAction::triggered, this, &TFormMain::Connect);
    actInitialization_ = make("actInitialization", QStringLiteral("Initialization"));
    connect(actInitialization_, &QAction::triggered, this, &TFormMain::Initialization);
    actInitialResult_ = make("actInitialResult", QStringLiteral("InitialResult"));
    connect(actInitialResult_, &QAction::triggered, this, &TFormMain::ShowInitialResult);

    actRegister_ = make("actRegister", QStringLiteral("&Register"));
    actSettings_ = make("actSettings", QStringLiteral("Settings"));
    actDLamp_ = make("actDLampOnOff", QStringLiteral("D2 Lamp On/Off"));
    actGotoLambda_ = make("actGotoLambda", QStringLiteral("Go λ"));
    actLampChangeover_ = make("actLampChangeoverWL", QStringLiteral("Lamp Changeover WL(nm)"));
    actDarkCurrent_ = make("actDarkCurrent", QStringLiteral("Dark Current Correct"));
    actCellEmendation_ = make("actCellEmendation", QStringLiteral("Cell Emendation"));
    actBaseline_ = make("actBaseline", QStringLiteral("Baseline"));
    actAutoZero_ = make("actAutoZero", QStringLiteral("Auto zero"));
    actReportEdit_ = make("actReportEdit", QStringLiteral("&Edit"));

    actCascade_ = make("actCascade", QStringLiteral("&Cascade"));
    connect(actCascade_, &QAction::triggered, this, &TFormMain::CascadeWindows);
    actTileHorizontal_ = make("actTileHorizontal", QStringLiteral("Tile &Horizontally"));
    connect(actTileHorizontal_, &QAction::triggered, this, &TFormMain::TileHorizontally);
    actTileVertical_ = make("actTileVertical", QStringLiteral("&Tile Vertically"));
    connect(actTileVertical_, &QAction::triggered, this, &TFormMain::TileVertically);

    actManual_ = make("actManual", QStringLiteral("Manual"));
    actAbout_ = make("actAbout", QStringLiteral("About"));
    connect(actAbout_, &QAction::triggered, this, [this] {
        InformationBox(this, QStringLiteral("Absorbix %1").arg(QStringLiteral(ABSORBIX_VERSION)));
    });

    // Entries that carry no action.
    for (QAction* a : {actBaseline_, actAutoZero_, actManual_}) a->setEnabled(false);
    // Connected after the disabling loop; the triggered connections do not depend on the enabled
    // state.
    connect(actRegister_, &QAction::triggered, this, &TFormMain::RegisterInstrument);
    connect(actSettings_, &QAction::triggered, this, &TFormMain::SystemSettings);
    connect(actDLamp_, &QAction::triggered, this, &TFormMain::DLampOnOff);
    connect(actGotoLambda_, &QAction::triggered, this, &TFormMain::GotoLambda);
    connect(actLampChangeover_, &QAction::triggered, this, &TFormMain::LampChangeover);
    connect(actCellEmendation_, &QAction::triggered, this, &TFormMain::CellEmendation);
    connect(actDarkCurrent_, &QAction::triggered, this, &TFormMain::DarkCurrent);
    connect(actReportEdit_, &QAction::triggered, this, &TFormMain::ReportEdit);
}

void TFormMain::buildMenus() {
    auto menu = [this](const char* name, const QString& title) {
        QMenu* m = menuBar()->addMenu(title);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    QMenu* file = menu("mnuFile", QStringLiteral("&File"));
    file->addAction(actOpen_);
    // A two-language caption, chosen by UiText2; the entries themselves are filled in by
    // fillRecentFiles.
    recentMenu_ = file->addMenu(UiText2(QStringLiteral("Recent &Files"), QStringLiteral("最近的文件(&F)")));
    recentMenu_->setObjectName(QStringLiteral("mnuRecentFiles"));
    // Listed afresh each time File opens: files saved by the windows since
    // are there, and files that are gone are not.
    connect(file, &QMenu::aboutToShow, this, &TFormMain::fillRecentFiles);
    file->addSeparator();
    file->addAction(actExit_);

    QMenu* measure = menu("mnuMeasure", QStringLiteral("&Measurement"));
    for (const ModeActions& m : modeActions_) measure->addAction(m.menu);

    QMenu* instrument = menu("mnuInstrument", QStringLiteral("&Instrument"));
    instrument->addAction(actRegister_);
    instrument->addAction(actSettings_);
    instrument->addSeparator();
    instrument->addAction(actConnect_);
    instrument->addAction(actInitialization_);
    instrument->addAction(actInitialResult_);
    instrument->addSeparator();
    instrument->addAction(actDLamp_);
    instrument->addAction(actGotoLambda_);
    instrument->addAction(actLampChangeover_);
    instrument->addAction(actDarkCurrent_);
    instrument->addAction(actCellEmendation_);
    instrument->addSeparator();
    instrument->addAction(actBaseline_);
    instrument->addAction(actAutoZero_);

    QMenu* report = menu("mnuReport", QStringLiteral("&Report"));
    report->addAction(actReportEdit_);

    QMenu* window = menu("mnuWindow", QStringLiteral("&Window"));
    window->addAction(actCascade_);
    window->addAction(actTileHorizontal_);
    window->addAction(actTileVertical_);
    // The open measurement windows, listed afresh each time the menu opens;
    // choosing one brings it to the front.
    QAction* windowsStart = window->addSeparator();
    // Everything after the separator is the list from the previous opening: it is removed and
    // deleted later, then rebuilt from subWindowList(). The separator is hidden when there are no
    // windows, so the menu does not end in a bare line.
    connect(window, &QMenu::aboutToShow, this, [this, window, windowsStart] {
        const QList<QAction*> all = window->actions();
        for (qsizetype i = all.indexOf(windowsStart) + 1; i < all.size(); ++i) {
            window->removeAction(all[i]);
            all[i]->deleteLater();
        }
        const QList<QMdiSubWindow*> subs = mdi_->subWindowList();
        windowsStart->setVisible(!subs.isEmpty());
        int n = 1;
        for (QMdiSubWindow* sub : subs) {
            // Numbered from 1 in MDI order, with a mnemonic, e.g. "&1 Spectrum"; the entry of the
            // active window is checked.
            QAction* a = window->addAction(QStringLiteral("&%1 %2").arg(n++).arg(sub->windowTitle()));
            a->setCheckable(true);
            a->setChecked(sub == mdi_->activeSubWindow());
            // The slot's context object is mdi_, so the connection goes away together with the MDI
            // area.
            connect(a, &QAction::triggered, mdi_, [this, sub] { mdi_->setActiveSubWindow(sub); });
        }
    });

    QMenu* help = menu("mnuHelp", QStringLiteral("&Help"));
    help->addAction(actManual_);
    help->addAction(actAbout_);
}

void TFormMain::buildToolBar() {
    // Holds Open and the mode tool actions only; it cannot be moved.
    toolBar_ = addToolBar(QStringLiteral("Measurement"));
    toolBar_->setObjectName(QStringLiteral("ToolBarMain"));
    toolBar_->setMovable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    toolBar_->addAction(actOpen_);
    toolBar_->addSeparator();
    for (const ModeActions& m : modeActions_) toolBar_->addAction(m.tool);
}

// Items in this layout, left to right: the three run buttons, a stretch, and then the instrument
// buttons, which RebuildInstrumentButtons inserts after the stretch.
void TFormMain::buildBottomPanel() {
    bottomPanel_ = new QFrame(this);
    bottomPanel_->setFrameShape(QFrame::NoFrame);
    bottomPanel_->setObjectName(QStringLiteral("PanelBottom"));
    auto* layout = new QHBoxLayout(bottomPanel_);
    // The run buttons start 2 pixels from the left edge, the instrument
    // buttons end 5 pixels from the right edge, 5 pixels apart.
    layout->setContentsMargins(2, 3, 5, 3);
    layout->setSpacing(5);
    // Each button fires its action when clicked. It does not follow the action's enabled state by
    // itself, so ApplyEnables and ApplyVisibility set the buttons explicitly.
    auto button = [this](const char* name, QAction* action) {
        auto* b = new QPushButton(action->text(), bottomPanel_);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(110);
        connect(b, &QPushButton::clicked, action, &QAction::trigger);
        return b;
    };
    btnInitialization_ = button("btnInitialization", actInitialization_);
    btnConnect_ = button("btnConnect", actConnect_);
    btnInitialResult_ = button("btnInitialResult", actInitialResult_);
    // The initial-result button and its action both start hidden.
    btnInitialResult_->setVisible(false);
    actInitialResult_->setVisible(false);
    layout->addWidget(btnInitialization_);
    layout->addWidget(btnConnect_);
    layout->addWidget(btnInitialResult_);
    layout->addStretch(1);

    // The panel sits under the MDI area, always shown.
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(mdi_, 1);
    column->addWidget(bottomPanel_);
    setCentralWidget(central);
}

void TFormMain::RebuildInstrumentButtons() {
    // Deleting a widget also takes it out of the layout, so the layout is back to run buttons plus
    // stretch before the new buttons are inserted.
    for (QToolButton* b : instrumentButtons_) delete b;
    instrumentButtons_.clear();
    auto* layout = static_cast<QHBoxLayout*>(bottomPanel_->layout());
    // At most 3 instrument buttons are shown, whatever the number of registered instruments.
    const int count = std::min(ws_.instruments().Count(), 3);
    // Right to left: the first instrument sits at the right edge.
    for (int i = 0; i < count; ++i) {
        auto rec = ws_.instruments().GetAt(i);
        const QString name = rec->Profile ? rec->Profile->Name : QStringLiteral("None");
        auto* b = new QToolButton(bottomPanel_);
        b->setObjectName(QStringLiteral("btnInstrument%1").arg(i));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setMinimumWidth(110);
        b->setMinimumHeight(40);
        if (i == 0) {
            b->setText(name + QStringLiteral("\nSN:") + SerialText(rec->SerialNo));
            b->setCheckable(true);
            b->setChecked(true);
            // The current instrument is always the first: it stays pressed.
            connect(b, &QToolButton::toggled, b, [b](bool on) {
                if (!on) b->setChecked(true);
            });
        } else {
            b->setText(name);
            b->setToolTip(QString::number(rec->SerialNo));
            // Another instrument becomes the current one when its button is
            // pressed (it moves to the right edge).
            connect(b, &QToolButton::clicked, this, [this, i] { MakeInstrumentCurrent(i); });
        }
        // The insert position stays just after the stretch, which is index 4. i=0 goes in at 4
        // (the end); i=1 goes in at 5-1=4, left of the first; i=2 goes in at 6-2=4. The result is
        // stretch, instrument 2, instrument 1, instrument 0.
        layout->insertWidget(layout->count() - i, b);
        instrumentButtons_.push_back(b);
    }
}

// Index 0 is already the current instrument, and an index with no record is ignored; neither
// changes anything.
void TFormMain::MakeInstrumentCurrent(int index) {
    auto chosen = ws_.instruments().GetAt(index);
    if (!chosen || index == 0) return;
    // The switch is refused while a connect or initialization run exists, while the status pane is
    // querying, or while any measurement window is open, because those hold the current
    // instrument.
    if (runActive() || !mdi_->subWindowList().isEmpty()) {
        InformationBox(this, UiText2(QStringLiteral("Close the measurement windows and wait for the instrument "
                                                    "before another instrument is made the current one."),
                                     QStringLiteral("请先关闭测量窗口并等待仪器完成操作，再切换当前仪器。")));
        return;
    }
    auto previous = current();
    // The question is asked only when the current instrument is not offline; if the answer is
    // anything but Yes, nothing changes.
    if (previous && previous->status() != isOffline) {
        const QString name = chosen->Profile ? chosen->Profile->Name : QStringLiteral("None");
        const QString question =
            UiText2(QStringLiteral("Make %1 (SN:%2) the current instrument? The connection to the current "
                                   "instrument ends; connect the new one before measuring."),
                    QStringLiteral("将 %1 (SN:%2) 设为当前仪器？当前仪器的连接将断开，测量前请先联机。"))
                .arg(name, SerialText(chosen->SerialNo));
        if (AskQuestion(this, windowTitle(), question, {Answer::Yes, Answer::No}, Answer::No) != Answer::Yes) return;
    }
    // Both instruments are left offline with LinkByte 0, so the new current one has to be
    // connected before it can measure.
    if (previous) {
        previous->LinkByte = 0;
        previous->setStatus(isOffline);
    }
    ws_.instruments().MakeCurrent(index);
    chosen->LinkByte = 0;
    chosen->setStatus(isOffline);
    RebuildInstrumentButtons();
    // After the switch the state is "instruments known, not connected", and the visibility is
    // recomputed for the new profile's TypeID and WaveMin.
    SetMainState(msInstruments);
    ApplyVisibility();
}

// --------------------------------------------------------------------- state

int TFormMain::currentTypeId() const {
    // TypeID 0 when there is no current instrument, which is the value VisibilityFor expects in
    // that case.
    auto c = current();
    return c ? c->typeId() : 0;
}

int TFormMain::currentWaveMin() const {
    auto c = current();
    // 0 when there is no instrument or the instrument has no profile.
    return c && c->Profile ? c->Profile->WaveMin : 0;
}

// Every state change goes through here, so the enables never lag behind mainState_.
void TFormMain::SetMainState(uint8_t state) {
    mainState_ = state;
    ApplyEnables();
}

void TFormMain::ApplyEnables() {
    // No instrument: nothing may run, whatever the state says.
    const MainEnables e = current() ? EnablesFor(mainState_, currentTypeId()) : MainEnables{};
    for (const ModeActions& m : modeActions_) {
        // A mode whose window is not built yet stays choosable, to say so.
        const bool on = e.measure;
        m.menu->setEnabled(on);
        m.tool->setEnabled(on);
    }
    // Connect and Initialization do nothing unless the instrument's status
    // allows them: they are offered only then, so that a connected
    // instrument does not show "Connect" as something still to do.
    auto inst = current();
    // With no instrument the status counts as offline.
    const uint8_t status = inst ? inst->status() : static_cast<uint8_t>(isOffline);
    const bool connect = e.connect && status == isOffline;
    const bool initialization = e.initialization && status == isConnected;
    // Recorded so that watchInstrumentStatus only reapplies the enables when the status differs
    // from what they were last applied for.
    shownStatus_ = status;
    actConnect_->setEnabled(connect);
    actInitialization_->setEnabled(initialization);
    // The instrument dialogs check the instrument's status themselves.
    const bool instrument = current() != nullptr;
    for (QAction* a : {actDLamp_, actGotoLambda_, actLampChangeover_, actDarkCurrent_, actCellEmendation_})
        a->setEnabled(instrument);
    // Port and registration work without an instrument, not without a folder.
    actSettings_->setEnabled(folderReady_);
    actRegister_->setEnabled(folderReady_);
    btnConnect_->setEnabled(connect);
    btnInitialization_->setEnabled(initialization);
}

// Runs on the 300 ms timer and does nothing while the status is unchanged.
void TFormMain::watchInstrumentStatus() {
    // The measurement windows and dialogs change the instrument's status
    // too (a lost link makes it offline): follow it.
    auto inst = current();
    const uint8_t status = inst ? inst->status() : static_cast<uint8_t>(isOffline);
    if (status != shownStatus_) ApplyEnables();
}

void TFormMain::ApplyVisibility() {
    const ProfileVisibility v = VisibilityFor(currentTypeId(), currentWaveMin());
    // Only the Spectrum, DNA/Protein and Pesticide actions depend on the profile; every other mode
    // stays visible in both the menu and the toolbar.
    for (const ModeActions& m : modeActions_) {
        bool tool = true, menu = true;
        switch (m.mode) {
        case MeasureMode::Spectrum: tool = v.spectrumTool, menu = v.spectrumMenu; break;
        case MeasureMode::DNAProt: tool = v.dnaProtTool, menu = v.dnaProtMenu; break;
        case MeasureMode::Pesticide: tool = v.pesticideTool, menu = v.pesticideMenu; break;
        default: break;
        }
        m.tool->setVisible(tool);
        m.menu->setVisible(menu);
    }
    actDLamp_->setVisible(v.dLamp);
    actLampChangeover_->setVisible(v.lampChangeover);
    actCellEmendation_->setVisible(v.cellEmendation);
    // The Initialization action and its button are shown or hidden together.
    actInitialization_->setVisible(v.initialization);
    btnInitialization_->setVisible(v.initialization);
}

// shown_ makes firstShow run only once, on the first show event; later show events, such as
// restoring from minimized, skip it.
void TFormMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        firstShow();
    }
}

void TFormMain::firstShow() {
    // The language is applied only when a language file is in use; otherwise the built-in texts
    // stay.
    if (UseLanguageFile()) ApplyLanguage(this);
    portLabel_->setText(statusPortText());
    RebuildInstrumentButtons();
    // The starting state: instruments known if the workstation has a current instrument, none
    // otherwise.
    SetMainState(current() ? msInstruments : msNoInstrument);
    ApplyVisibility();
    // Problems found while loading the folder are shown together, one per line.
    if (!ws_.warnings().isEmpty()) WarningBox(this, ws_.warnings().join(QLatin1Char('\n')));
    // Once the window is on the screen, so the offer has the program behind it.
    QTimer::singleShot(0, this, [this] { OfferRecovery(); });
}

QString TFormMain::statusPortText() const {
    const QString label = UiText(QStringLiteral("sComport"), QStringLiteral("ComPort:"));
    return label + ws_.portName();
}

QString TFormMain::text(const char* key, const char* english) const {
    return UiText(QString::fromLatin1(key), QString::fromUtf8(english));
}

QAction* TFormMain::modeAction(MeasureMode mode, bool toolbar) const {
    for (const ModeActions& m : modeActions_)
        if (m.mode == mode) return toolbar ? m.tool : m.menu;
    return nullptr;
}

QAction* TFormMain::findAction(const QString& objectName) const { return findChild<QAction*>(objectName); }

// True while either run owner holds a run or the status pane is querying the instrument.
bool TFormMain::runActive() const { return connectRun_ || initRun_ || statusPane_->querying(); }

// ------------------------------------------------------------------- windows

ModeWindowContext TFormMain::modeWindowContext() const {
    // Returned by value, so each window gets the context as it is at its creation, including the
    // current instrument. The const_casts let this const method hand out pointers the windows can
    // change through.
    ModeWindowContext ctx;
    ctx.workstation = const_cast<Workstation*>(&ws_);
    ctx.settings = sysSettings_.get();
    ctx.instrument = current();
    ctx.printParam = &printParam_;
    ctx.mainWindow = const_cast<TFormMain*>(this);
    ctx.autoZero = autoZero_;
    auto* self = const_cast<TFormMain*>(this);
    ctx.editReportSettings = [self] { self->ReportEdit(); };
    // Runs the go-to-wavelength dialog for the current instrument and returns false if it is not
    // accepted; on OK the result text stays in the status bar for kResultMessageMs (15 s).
    ctx.gotoWavelength = [self](QWidget* parent) {
        TFormGotoLambda dlg(&self->ws_, self->current(), parent);
        if (RunDialog(dlg) != QDialog::Accepted) return false;
        // As from the menu: the instrument is ready again after the move.
        if (auto inst = self->current()) inst->setStatus(isReady);
        self->statusBar()->showMessage(dlg.resultText(), kResultMessageMs);
        return true;
    };
    return ctx;
}

QWidget* TFormMain::OpenModeWindow(MeasureMode mode) {
    auto inst = current();
    const ModeWindowCreator* creator = ModeWindows().find(mode);
    // Only with an instrument present does a mode that has no creator get a message. Its name is
    // the toolbar text with '&' removed.
    if (inst && !creator) {
        const QAction* a = modeAction(mode, true);
        const QString name = a ? a->text().remove(QLatin1Char('&')) : QString();
        InformationBox(this, UiText2(QStringLiteral("%1 is not available in this version of the program yet."),
                                     QStringLiteral("本版本尚未提供%1。"))
                                 .arg(name));
        return nullptr;
    }
    // No instrument: returns null with no message.
    if (!inst || !creator) return nullptr;
    QWidget* w = creator->create(modeWindowContext());
    if (!w) return nullptr;
    showModeWindow(w);
    emit modeWindowOpened(mode, w);
    return w;
}

QWidget* TFormMain::OpenDataFile(const QString& fileName) {
    MeasureMode mode;
    // Returns null when the file's name belongs to no mode.
    if (!ModeForDataFile(fileName, &mode)) return nullptr;
    auto inst = current();
    const ModeWindowCreator* creator = ModeWindows().find(mode);
    if (!inst || !creator) return nullptr;
    QWidget* w = creator->create(modeWindowContext());
    if (!w) return nullptr;
    // The creator's loadFile is optional; if it is there and fails, the new window is deleted
    // before it is shown, and the file is not added to the recent list.
    if (creator->loadFile && !creator->loadFile(w, fileName.trimmed())) {
        delete w;
        return nullptr;
    }
    showModeWindow(w);
    // Only a file that opened is remembered, and under its trimmed name, the same name loadFile
    // received.
    UiMemory::instance().addRecentFile(fileName.trimmed());
    emit modeWindowOpened(mode, w);
    return w;
}

void TFormMain::showModeWindow(QWidget* w) {
    QMdiSubWindow* sub = mdi_->addSubWindow(w);
    // A measurement window opens large enough for its plot, table and
    // memo: nearly the whole work area, stepped so that a second window
    // does not hide the first one's title.
    const QSize area = mdi_->viewport()->size();
    // The offset steps by 24 pixels per open window and wraps at 120: the 1st through 5th windows
    // get 0, 24, 48, 72 and 96, and the 6th gets 0 again.
    const int offset = 24 * (static_cast<int>(mdi_->subWindowList().size()) - 1) % 120;
    // Never smaller than 640×420, even when the work area is smaller than that.
    sub->resize(std::max(640, area.width() - 8 - offset), std::max(420, area.height() - 8 - offset));
    sub->move(offset, offset);
    w->show();
}

void TFormMain::openFileDialog() {
    const QString name = ChooseOpenFile(this, folder().dataDir(), DataFileFilter(UseLanguageFile()));
    // An empty name means the chooser was cancelled.
    if (name.isEmpty()) return;
    OpenDataFile(name);
}

void TFormMain::fillRecentFiles() {
    recentMenu_->clear();
    const QStringList files = UiMemory::instance().recentFiles();
    int n = 1;
    // Entries that ModeForDataFile rejects are skipped, and the numbering counts only the entries
    // that are listed.
    for (const QString& f : files) {
        MeasureMode mode;
        if (!ModeForDataFile(f, &mode)) continue;
        QAction* a = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(n++).arg(QDir::toNativeSeparators(f)));
        connect(a, &QAction::triggered, this, [this, f] { OpenDataFile(f); });
    }
    // The submenu is disabled when it has no entries.
    recentMenu_->setEnabled(!recentMenu_->isEmpty());
}

void TFormMain::CascadeWindows() { mdi_->cascadeSubWindows(); }
void TFormMain::TileHorizontally() { tile(Qt::Horizontal); }
void TFormMain::TileVertically() { tile(Qt::Vertical); }

void TFormMain::tile(Qt::Orientation orientation) {
    // Horizontal tiling stacks the windows one above the other, each as wide
    // as the area; vertical tiling puts them side by side.
    QList<QMdiSubWindow*> windows;
    // Hidden and minimized windows keep their place; only the windows that can be seen share the
    // area.
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (w->isVisible() && !w->isMinimized()) windows << w;
    if (windows.isEmpty()) return;
    const QRect area = mdi_->viewport()->rect();
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[i];
        // A maximized window is restored first, so that setGeometry takes effect.
        if (w->isMaximized()) w->showNormal();
        QRect r;
        if (orientation == Qt::Horizontal) {
            // Integer division hands the leftover pixels to the later windows and ends exactly at
            // the edge. For height 700 and n=3, the tops are 0, 233 and 466, and the heights are
            // 233, 233 and 234.
            const int top = area.height() * i / n, bottom = area.height() * (i + 1) / n;
            r = QRect(0, top, area.width(), bottom - top);
        } else {
            const int left = area.width() * i / n, right = area.width() * (i + 1) / n;
            r = QRect(left, 0, right - left, area.height());
        }
        w->setGeometry(r);
    }
}

// ----------------------------------------------------------------- shut-down

void TFormMain::closeEvent(QCloseEvent* event) {
    // The measurement windows close first so they can store their settings.
    mdi_->closeAllSubWindows();
    // A subwindow that refused to close keeps the main window open, and then nothing is saved.
    if (!mdi_->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    // The geometry is stored before ShutDown, and firstShow's constructor counterpart restores it
    // at the next start.
    UiMemory::instance().setMainWindowGeometry(saveGeometry());
    ShutDown();
    QMainWindow::closeEvent(event);
}

void TFormMain::ShutDown() {
    // Guarded so that a second call does nothing.
    if (shutDown_) return;
    shutDown_ = true;
    connectRun_.release();
    initRun_.release();
    // Without a current instrument neither the store nor Settings.ini is written.
    if (current()) {
        QStringList errors;
        if (!sysSettings_->Save()) errors << sysSettings_->LastError();
        // Read the file again: the store has just written its sections.
        const QString path = folder().settingsFile();
        IniFile ini;
        ini.load(path);
        ws_.instruments().WriteTo(ini);
        ini.writeInt("Settings", "COM", comNumber_);
        ini.writeInt("Settings", "VerifyChecksum", ws_.verifyChecksum() ? 1 : 0);
        // A port given on the command line is for this start only.
        if (!chosenPort_.isEmpty()) ini.writeString("Settings", "Port", chosenPort_);
        WritePrintParam(ini, printParam_);
        // Every start begins without cell correction.
        ini.writeBool("CellEmnParam", "FCellEmnONOFF", false);
        // Errors from the store and from the ini file are collected and shown in one box.
        if (!ini.save(path)) errors << ini.errorText();
        if (!errors.isEmpty()) ErrorBox(this, errors.join(QLatin1Char('\n')));
    }
    // Runs whether or not anything was written.
    Tables().reset();
}

}  // namespace absorbix
