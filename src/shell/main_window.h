#pragma once
// The frame of the program: an MDI parent that reads the program folder at
// creation (profiles, instruments, Settings.ini, the settings store, the
// language file), shows one button per added instrument, connects and
// initializes the current instrument, opens the measurement windows and the
// instrument dialogs, opens data files into the right window, and writes the
// settings back when it closes.
//
// Instrument runs report through a QtExamOwner each: their messages arrive
// on this window's thread as signals; runs never touch widgets.

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <memory>
#include <vector>

#include "instrument/exam_messages.h"
#include "instrument/workstation.h"
#include "records/print_param.h"
#include "kit/run_owner.h"
#include "shell/main_state.h"
#include "shell/mode_window_registry.h"

class QAction;
class QDialog;
class QFrame;
class QLabel;
class QMdiArea;
class QMenu;
class QPushButton;
class QToolBar;
class QTimer;
class QToolButton;
class QWidget;

namespace absorbix {

class QtExamOwner;
class TFormAutoZero;
class TInstrumentStatusPane;
class TExam;
class TSysSettings;

class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    struct Options {
        QString home;  // program folder; empty = ProgramFolder::Resolve()
        QString port;  // port name overriding Settings.ini ("sim", a device path)
    };

    // Result of one self-test item as the window shows it.
    struct SelfTestItem {
        QString label;
        int result = -1;  // -1 not reported, 0 OK, 1 ERR
    };

    // How long the status bar shows what an instrument dialog did.
    static constexpr int kResultMessageMs = 15000;

    explicit TFormMain(const Options& options, QWidget* parent = nullptr);
    ~TFormMain() override;

    // ---- state ----
    uint8_t MainState() const { return mainState_; }
    // Sets the state and applies the enable rules.
    void SetMainState(uint8_t state);
    void ApplyEnables();
    void ApplyVisibility();
    void RebuildInstrumentButtons();
    // Makes the registered instrument at `index` current (the button of a
    // second or third instrument). Refused with a message while a
    // measurement window is open or a run is active; asks first when the
    // current instrument is connected.
    void MakeInstrumentCurrent(int index);

    // ---- commands ----
    void Connect();
    void Initialization();
    void ShowInitialResult();
    // Opens a data file into its mode's window; returns that window, or null
    // when the name's extension belongs to no mode (or the mode has no
    // window yet, or the window could not load the file).
    QWidget* OpenDataFile(const QString& fileName);
    // Creates and shows the window of a mode for the current instrument.
    QWidget* OpenModeWindow(MeasureMode mode);
    // Offers each run that did not end (its journal in Temp) for recovery
    // into a page of its mode's window: recover, keep for later, or discard.
    // The first show calls it once the window is drawn.
    void OfferRecovery();
    // Instrument dialogs.
    void RegisterInstrument();
    void DLampOnOff();
    void GotoLambda();
    void LampChangeover();
    void SystemSettings();
    void CellEmendation();
    void DarkCurrent();
    void ReportEdit();
    // Messages other windows send to the main window: 0x71F opens the
    // spectrum window as its action does. Others are ignored.
    void HandleMainMessage(const ExamMessage& m);
    void CascadeWindows();
    void TileHorizontally();
    void TileVertically();
    // Saves the settings store and writes Settings.ini (when there is a
    // current instrument), then releases the runs. Runs once; closing the
    // window calls it.
    void ShutDown();

    // ---- what the window holds ----
    Workstation& workstation() { return ws_; }
    TSysSettings& sysSettings() { return *sysSettings_; }
    TPrintParam& printParam() { return printParam_; }
    int comNumber() const { return comNumber_; }
    QMdiArea* mdiArea() const { return mdi_; }
    const std::vector<QToolButton*>& instrumentButtons() const { return instrumentButtons_; }
    // The toolbar or menu action of a mode.
    QAction* modeAction(MeasureMode mode, bool toolbar) const;
    QPushButton* connectButton() const { return btnConnect_; }
    QPushButton* initializationButton() const { return btnInitialization_; }
    QPushButton* initialResultButton() const { return btnInitialResult_; }
    QAction* findAction(const QString& objectName) const;
    // The zeroing progress dialog, shared by the measurement windows.
    TFormAutoZero* autoZeroDialog() const { return autoZero_; }
    const std::vector<SelfTestItem>& selfTestItems() const { return selfTestItems_; }
    bool runActive() const;
    QString statusPortText() const;
    // The status pane of the current instrument's wavelength and lamps.
    TInstrumentStatusPane* statusPane() const { return statusPane_; }

signals:
    // A measurement window was opened (by an action or a data file).
    void modeWindowOpened(absorbix::MeasureMode mode, QWidget* window);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void showModeWindow(QWidget* w);
    struct ModeActions {
        MeasureMode mode;
        QAction* menu = nullptr;
        QAction* tool = nullptr;
    };

    void buildActions();
    void buildMenus();
    void buildToolBar();
    void buildBottomPanel();
    void firstShow();
    std::shared_ptr<TInstrumentRec> current() const { return ws_.current(); }
    // The program folder, also when it could not be prepared.
    ProgramFolder folder() const { return ProgramFolder(home_); }
    int currentTypeId() const;
    int currentWaveMin() const;
    void closeWaitDialog();

    void onConnectMessage(const ExamMessage& m);
    void onInitMessage(const ExamMessage& m);
    void onLinkLost(RunOwner& run, const ExamMessage& m);
    void showSelfTestItems();
    // The parent of the initialization's message boxes.
    QWidget* initBoxParent();
    void openFileDialog();
    void tile(Qt::Orientation orientation);
    ModeWindowContext modeWindowContext() const;
    // Runs a modal instrument dialog for the current instrument; OK leaves
    // the instrument ready.
    template <class Dialog>
    void runInstrumentDialog();
    // Applies a changed instrument list or first instrument to the window.
    void instrumentsChanged();
    QString text(const char* key, const char* english) const;

    Options options_;
    QString home_;
    Workstation ws_;
    std::unique_ptr<TSysSettings> sysSettings_;
    TPrintParam printParam_;
    int comNumber_ = 1;
    uint8_t mainState_ = msNoInstrument;
    bool shown_ = false;
    bool folderReady_ = false;  // the program folder exists
    bool shutDown_ = false;

    RunOwner connectRun_;
    RunOwner initRun_;
    bool initFailureShown_ = false;
    std::vector<SelfTestItem> selfTestItems_;
    QPointer<QWidget> waitDialog_;
    QPointer<QWidget> selfTestDialog_;
    QPointer<QWidget> darkCurrentDialog_;
    TFormAutoZero* autoZero_ = nullptr;
    QString chosenPort_;  // the port chosen in the settings dialog, saved at shut-down

    QMdiArea* mdi_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* portLabel_ = nullptr;
    TInstrumentStatusPane* statusPane_ = nullptr;
    QFrame* bottomPanel_ = nullptr;
    QPushButton* btnConnect_ = nullptr;
    QPushButton* btnInitialization_ = nullptr;
    QPushButton* btnInitialResult_ = nullptr;
    std::vector<QToolButton*> instrumentButtons_;
    QTimer* statusWatch_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    void fillRecentFiles();
    uint8_t shownStatus_ = 0;  // the instrument status the enables were applied for
    void watchInstrumentStatus();
    std::vector<ModeActions> modeActions_;

    QAction* actOpen_ = nullptr;
    QAction* actExit_ = nullptr;
    QAction* actConnect_ = nullptr;
    QAction* actInitialization_ = nullptr;
    QAction* actInitialResult_ = nullptr;
    QAction* actRegister_ = nullptr;
    QAction* actSettings_ = nullptr;
    QAction* actDLamp_ = nullptr;
    QAction* actGotoLambda_ = nullptr;
    QAction* actLampChangeover_ = nullptr;
    QAction* actDarkCurrent_ = nullptr;
    QAction* actCellEmendation_ = nullptr;
    QAction* actBaseline_ = nullptr;
    QAction* actAutoZero_ = nullptr;
    QAction* actReportEdit_ = nullptr;
    QAction* actCascade_ = nullptr;
    QAction* actTileHorizontal_ = nullptr;
    QAction* actTileVertical_ = nullptr;
    QAction* actManual_ = nullptr;
    QAction* actAbout_ = nullptr;
};

}  // namespace absorbix
