// The main window against a program folder of its own: instrument buttons,
// the rules applied to the real controls, connect and initialization on the
// emulator, data files by extension and Settings.ini at shut-down.
#include <gtest/gtest.h>

#include <QMenu>

#include "gui/gui_wait.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <memory>

#include "emulator/emulator.h"
#include "instrument/instrument_tables.h"
#include "records/ini_file.h"
#include "shell/dialogs/form_instrument_register.h"
#include "shell/dialogs/form_self_testing.h"
#include "shell/dialogs/form_settings.h"
#include "shell/dialogs/form_show_self_test.h"
#include "kit/language_file.h"
#include "shell/main_window.h"
#include "kit/file_chooser.h"
#include "kit/message_box.h"

namespace absorbix {
using absorbix::test::WaitFor;

namespace {

// One instrument model written as a profile file into Instrument Settings, before any window is
// opened.
struct Profile {
    int typeId;
    const char* name;
    int waveMin;
};

// Five profiles, each written as type<TypeID>.ini. Type 10 starts at WaveMin 200 and the rest at
// 190, which changes what VisibilityFor shows. The names are what the instrument buttons display.
constexpr Profile kProfiles[] = {
    {11, "Model Eleven", 190}, {40, "Model Forty", 190},      {70, "Model Seventy", 190},
    {192, "Model Manual", 190}, {10, "Model Generic", 200},
};

// Waits for a condition while the event loop runs; false after 10 s.
bool Recorded(const QString& text) {
    // True when any recorded message box carries exactly this text, with no partial matches.
    for (const RecordedMessage& m : RecordedMessages())
        if (m.text == text) return true;
    return false;
}

// Counts exact matches, with each bool comparison adding 0 or 1, so a test can tell a message that
// came once from one that came twice.
int RecordedCount(const QString& text) {
    int n = 0;
    for (const RecordedMessage& m : RecordedMessages()) n += m.text == text;
    return n;
}

// Each test gets its own temporary program folder holding the five profiles. Message boxes are
// recorded instead of shown, and the shared emulator is reset.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        home_ = tmp_.filePath("home");
        QDir().mkpath(home_ + "/Instrument Settings");
        // Profiles go in before any window is opened, so the window finds them when it starts.
        for (const Profile& p : kProfiles) writeProfile(p.typeId, p.name, p.waveMin);
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        // The emulator is one per process: no faults or options of an
        // earlier test may leak into this one.
        sim::Emulator::process().reset();
    }
    // The window is destroyed first, while boxes are still recorded. The language file is then
    // closed and the language type set back to 1, so that a Chinese test cannot change the texts
    // of later tests.
    void TearDown() override {
        window_.reset();
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
        CloseLanguageFile();
        SetLanguageType(1);
    }

    void writeProfile(int typeId, const char* name, int waveMin, const QString& file = {}) {
        IniFile ini;
        ini.writeInt("General", "TypeID", typeId);
        ini.writeString("General", "Name", QString::fromUtf8(name));
        ini.writeInt("Cell", "CellCount", 8);
        ini.writeInt("WaveRange", "Min", waveMin);
        ini.writeInt("WaveRange", "Max", 1100);
        // With no file name given, the name comes from the TypeID: 40 writes type40.ini. A second
        // call for the same TypeID overwrites the first, which is how a test swaps in another name
        // or WaveMin.
        const QString f = file.isEmpty() ? QStringLiteral("type%1.ini").arg(typeId) : file;
        // A failed save fails the test, but ASSERT only returns from this helper.
        ASSERT_TRUE(ini.save(home_ + "/Instrument Settings/" + f));
    }

    // Settings.ini with instruments (serial number, TypeID) and extra text.
    void writeSettings(const std::vector<std::pair<int, int>>& instruments, int languageType = 1,
                       const std::string& extra = {}) {
        IniFile ini;
        // The extra text is loaded first, so its sections survive and the keys written below win
        // over any equal keys in it. The shut-down test relies on this to plant [Custom] and
        // [CellEmnParam].
        ini.loadText(extra);
        // COM is always written as 3; the shut-down test expects it still to be 3 afterwards.
        ini.writeInt("Settings", "COM", 3);
        ini.writeInt("Language", "LanguageType", languageType);
        // Count is followed by one pair of keys per index: Instrument0SN and Instrument0TypeID,
        // then Instrument1SN, and so on.
        ini.writeInt("Instrument", "Count", static_cast<long>(instruments.size()));
        for (size_t i = 0; i < instruments.size(); ++i) {
            ini.writeInt("Instrument", "Instrument" + std::to_string(i) + "SN", instruments[i].first);
            ini.writeInt("Instrument", "Instrument" + std::to_string(i) + "TypeID", instruments[i].second);
        }
        ASSERT_TRUE(ini.save(settingsPath()));
    }

    QString settingsPath() const { return home_ + "/Settings.ini"; }

    // The default port "sim" is the one these tests use for the emulator; option suffixes such as
    // ":hangup=1" choose its faults. processEvents lets the window lay out before geometry is
    // checked.
    TFormMain& open(const QString& port = QStringLiteral("sim")) {
        TFormMain::Options o;
        o.home = home_;
        o.port = port;
        window_ = std::make_unique<TFormMain>(o);
        window_->show();
        QApplication::processEvents();
        return *window_;
    }

    // Null when no instrument is current.
    std::shared_ptr<TInstrumentRec> current() { return window_->workstation().current(); }

    // Connect runs in the background: the helper waits until the run ends, then insists on the
    // success box and prints the last recorded message if it is missing.
    void connectInstrument() {
        window_->Connect();
        ASSERT_TRUE(WaitFor([&] { return !window_->runActive(); }));
        ASSERT_TRUE(Recorded("Connect success!")) << LastRecordedMessage().toStdString();
    }

    QTemporaryDir tmp_;
    QString home_;
    std::unique_ptr<TFormMain> window_;
};

// ------------------------------------------------------- instrument buttons

TEST_F(MainWindowTest, InstrumentButtonsForZeroOneThreeAndFourInstruments) {
    // Four instruments as (serial, TypeID) pairs; each round below keeps only the first n of them.
    const std::vector<std::pair<int, int>> all = {{1234, 40}, {22, 11}, {333, 70}, {4444, 10}};
    for (size_t n : {0u, 1u, 3u, 4u}) {
        SCOPED_TRACE(testing::Message() << n << " instruments");
        // The first n pairs become Settings.ini; the cast to long is for the iterator arithmetic.
        writeSettings({all.begin(), all.begin() + static_cast<long>(n)});
        TFormMain& w = open();
        const auto& buttons = w.instrumentButtons();
        // At most three buttons are made: four instruments give three.
        ASSERT_EQ(buttons.size(), std::min<size_t>(n, 3));
        // With no instrument, nothing that needs one is enabled, but Settings and Register stay
        // usable.
        if (n == 0) {
            EXPECT_FALSE(current());
            EXPECT_EQ(w.MainState(), msNoInstrument);
            EXPECT_FALSE(w.connectButton()->isEnabled());
            EXPECT_FALSE(w.initializationButton()->isEnabled());
            EXPECT_FALSE(w.findAction("actGotoLambda")->isEnabled());
            // The port and a first instrument can still be set up.
            EXPECT_TRUE(w.findAction("actSettings")->isEnabled());
            EXPECT_TRUE(w.findAction("actRegister")->isEnabled());
            // Each round opens a fresh window so that it reads the Settings.ini just written.
            window_.reset();
            continue;
        }
        EXPECT_EQ(w.MainState(), msInstruments);
        // The first instrument in Settings.ini becomes the current one.
        EXPECT_EQ(current()->SerialNo, 1234);  // the current instrument is the first
        QToolButton* first = buttons[0];
        // Only the current button shows the serial, padded to eight digits: 1234 becomes
        // SN:00001234. The others show the name and keep the serial in their tooltip.
        EXPECT_EQ(first->text(), QStringLiteral("Model Forty\nSN:00001234"));
        EXPECT_TRUE(first->isChecked());
        // Clicking the checked button again must not uncheck it.
        first->click();  // stays pressed
        EXPECT_TRUE(first->isChecked());
        const QWidget* panel = first->parentWidget();
        // The first button ends 5 pixels inside the panel's right edge; right() is width - 1 - 5.
        EXPECT_EQ(first->geometry().right(), panel->width() - 1 - 5);
        // The buttons run from right to left in Settings.ini order.
        for (size_t i = 1; i < buttons.size(); ++i) {
            EXPECT_EQ(buttons[i]->text(), QString::fromUtf8(i == 1 ? "Model Eleven" : "Model Seventy"));
            EXPECT_EQ(buttons[i]->toolTip(), QString::number(all[i].first));
            EXPECT_FALSE(buttons[i]->isChecked());
            // Each further button sits 5 pixels left of the previous one.
            EXPECT_EQ(buttons[i]->geometry().right() + 1 + 5, buttons[i - 1]->geometry().left());
        }
        // Destroyed before the next round rewrites Settings.ini.
        window_.reset();
    }
}

TEST_F(MainWindowTest, InstrumentOfUnknownModelIsLeftOutWithAWarning) {
    // No profile has TypeID 99, so serial 5 is dropped and serial 6 becomes current, with a
    // warning as the first message.
    writeSettings({{5, 99}, {6, 40}});
    TFormMain& w = open();
    ASSERT_EQ(w.instrumentButtons().size(), 1u);
    EXPECT_EQ(current()->SerialNo, 6);
    ASSERT_FALSE(RecordedMessages().empty());
    EXPECT_EQ(RecordedMessages().front().kind, MessageKind::Warning);
}

// A plain file named blocker stands where a folder is needed, so home cannot be created under it.
TEST_F(MainWindowTest, FolderThatCannotBeMadeIsReportedAndNothingRuns) {
    QFile blocker(tmp_.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The home path is changed before the window opens, so the window is given the unusable path.
    home_ = tmp_.filePath("blocker/home");
    TFormMain& w = open();
    ASSERT_FALSE(RecordedMessages().empty());
    EXPECT_EQ(RecordedMessages().front().kind, MessageKind::Error);
    EXPECT_EQ(w.MainState(), msNoInstrument);
    EXPECT_TRUE(w.instrumentButtons().empty());
    EXPECT_FALSE(w.connectButton()->isEnabled());
    // Unlike the no-instrument case, even Settings and Register are disabled here.
    EXPECT_FALSE(w.findAction("actSettings")->isEnabled());
    EXPECT_FALSE(w.findAction("actRegister")->isEnabled());
    EXPECT_EQ(w.OpenDataFile("/d/run.std"), nullptr);
    // Closing must not create the folder either.
    w.close();
    EXPECT_FALSE(QFileInfo::exists(home_));
}

// -------------------------------------------------- rules on the controls

TEST_F(MainWindowTest, ControlsFollowTheProfileOfTheCurrentInstrument) {
    // Each row sets the current instrument's TypeID and WaveMin. The expected flags come from
    // VisibilityFor itself, so this test checks that the real actions follow the rule, not the
    // rule table.
    struct Case {
        int typeId, waveMin;
    } cases[] = {{40, 190}, {70, 320}, {70, 190}, {192, 190}, {192, 200}, {11, 190}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.typeId << " WaveMin " << c.waveMin);
        // Overwrites type<TypeID>.ini, so the WaveMin 320 and 200 variants replace the profiles
        // from SetUp.
        writeProfile(c.typeId, "Model Under Test", c.waveMin);
        writeSettings({{77, c.typeId}});
        TFormMain& w = open();
        const ProfileVisibility v = VisibilityFor(c.typeId, c.waveMin);
        EXPECT_EQ(w.modeAction(MeasureMode::Spectrum, true)->isVisible(), v.spectrumTool);
        EXPECT_EQ(w.modeAction(MeasureMode::Spectrum, false)->isVisible(), v.spectrumMenu);
        EXPECT_EQ(w.modeAction(MeasureMode::DNAProt, true)->isVisible(), v.dnaProtTool);
        EXPECT_EQ(w.modeAction(MeasureMode::DNAProt, false)->isVisible(), v.dnaProtMenu);
        EXPECT_EQ(w.modeAction(MeasureMode::Pesticide, true)->isVisible(), v.pesticideTool);
        EXPECT_EQ(w.findAction("actDLampOnOff")->isVisible(), v.dLamp);
        EXPECT_EQ(w.findAction("actLampChangeoverWL")->isVisible(), v.lampChangeover);
        EXPECT_EQ(w.findAction("actCellEmendation")->isVisible(), v.cellEmendation);
        EXPECT_EQ(w.initializationButton()->isVisible(), v.initialization);
        // Without the Initialization button, Connect moves to the left edge.
        if (!v.initialization) {
            // 2 is the left margin Connect takes when Initialization is hidden.
            EXPECT_EQ(w.connectButton()->x(), 2);
        } else {
            EXPECT_GT(w.connectButton()->x(), w.initializationButton()->x());
        }
        window_.reset();
    }
}

// ------------------------------------------------ connect and initialization

TEST_F(MainWindowTest, ConnectThenInitializeOnTheEmulator) {
    // An eight-digit serial, which fills the SN field without padding.
    writeSettings({{12345678, 40}});
    TFormMain& w = open();
    EXPECT_FALSE(w.initializationButton()->isEnabled());
    // Before any connect, Initialization neither starts a run nor shows a message.
    w.Initialization();  // refused while not connected, silently
    EXPECT_FALSE(w.runActive());
    EXPECT_TRUE(RecordedMessages().empty());

    // A successful connect leaves the instrument connected with LinkByte 1, and the window in
    // msReady.
    connectInstrument();
    EXPECT_EQ(current()->status(), isConnected);
    EXPECT_EQ(current()->LinkByte.load(), 1);
    EXPECT_EQ(w.MainState(), msReady);
    EXPECT_TRUE(w.initializationButton()->isEnabled());
    // Connected: Connect is no longer offered, and would do nothing.
    EXPECT_FALSE(w.connectButton()->isEnabled());
    EXPECT_FALSE(w.findAction("actConnect")->isEnabled());
    // A second Connect while connected starts no run.
    w.Connect();
    EXPECT_FALSE(w.runActive());

    // Cleared so that only the boxes of the initialization are looked at.
    ClearRecordedMessages();
    w.Initialization();
    ASSERT_TRUE(WaitFor([&] { return !w.runActive(); }));
    EXPECT_TRUE(Recorded("Initialization success!"));
    EXPECT_FALSE(Recorded("Initialization failure!"));
    EXPECT_EQ(current()->status(), isReady);
    EXPECT_EQ(w.MainState(), msReady);
    const auto& items = w.selfTestItems();
    // Type 40 reports six self-test items, from W Lamp to WL Position. A result of 0 is a pass,
    // which the result dialog shows as OK.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0].label, "W Lamp");
    EXPECT_EQ(items[5].label, "WL Position");
    for (const auto& item : items) EXPECT_EQ(item.result, 0) << item.label.toStdString();
    // After the run the button that reopens the results is shown, and the self-testing progress
    // dialog is hidden.
    EXPECT_TRUE(w.initialResultButton()->isVisible());
    EXPECT_FALSE(w.findChild<TFormSelfTesting*>()->isVisible());
    // Ready: neither Connect nor Initialization is left to do.
    EXPECT_FALSE(w.connectButton()->isEnabled());
    EXPECT_FALSE(w.initializationButton()->isEnabled());
    // A link lost elsewhere (a measurement window) offers Connect again.
    current()->setStatus(isOffline);
    // Polled with WaitFor, not checked at once, since the Connect button follows the status change
    // as the event loop runs.
    ASSERT_TRUE(WaitFor([&] { return w.connectButton()->isEnabled(); }));
}

TEST_F(MainWindowTest, AnotherInstrumentsButtonMakesItCurrent) {
    // Three instruments, serials 1234, 22 and 333, with 1234 current at the start.
    writeSettings({{1234, 40}, {22, 11}, {333, 70}});
    TFormMain& w = open();
    connectInstrument();
    // Asked first while the current one is connected; No keeps everything.
    SetQuestionAnswerer([](const QString&) { return Answer::No; });
    // The third button belongs to serial 333.
    w.instrumentButtons()[2]->click();
    EXPECT_EQ(current()->SerialNo, 1234);
    EXPECT_EQ(current()->status(), isConnected);

    // With Yes, 333 becomes current and offline. The old current one, 1234, is disconnected and
    // moves to index 1, and 22 moves to index 2: the chosen instrument goes to the front and the
    // rest keep their order.
    SetQuestionAnswerer([](const QString&) { return Answer::Yes; });
    w.instrumentButtons()[2]->click();
    // The answerer is cleared before the steps that follow.
    SetQuestionAnswerer(nullptr);
    EXPECT_EQ(current()->SerialNo, 333);
    EXPECT_EQ(current()->status(), isOffline);
    EXPECT_EQ(w.workstation().instruments().GetAt(1)->SerialNo, 1234);
    EXPECT_EQ(w.workstation().instruments().GetAt(1)->status(), isOffline);
    EXPECT_EQ(w.workstation().instruments().GetAt(2)->SerialNo, 22);
    ASSERT_EQ(w.instrumentButtons().size(), 3u);
    // The buttons follow the new order, and only the current button shows the serial.
    EXPECT_EQ(w.instrumentButtons()[0]->text(), QStringLiteral("Model Seventy\nSN:00000333"));
    EXPECT_EQ(w.instrumentButtons()[1]->text(), QStringLiteral("Model Forty"));
    EXPECT_TRUE(w.connectButton()->isEnabled());
    // Model 70 has no pesticide mode: the controls follow the new profile.
    EXPECT_FALSE(w.modeAction(MeasureMode::Pesticide, true)->isVisible());
    connectInstrument();
    EXPECT_EQ(current()->status(), isConnected);

    // The order is kept for the next start: the current instrument first.
    w.close();
    IniFile ini;
    ASSERT_TRUE(ini.load(settingsPath()));
    EXPECT_EQ(ini.readInt("Instrument", "Instrument0SN", -1), 333);
    EXPECT_EQ(ini.readInt("Instrument", "Instrument1SN", -1), 1234);
    EXPECT_EQ(ini.readInt("Instrument", "Instrument2SN", -1), 22);
}

TEST_F(MainWindowTest, FailingSelfTestItemIsShownAndLeavesTheInstrumentConnected) {
    writeSettings({{12345678, 70}});
    // fail=1;3 makes items 1 and 3 report failure, as the expected results below show.
    TFormMain& w = open(QStringLiteral("sim:fail=1;3"));
    connectInstrument();
    ClearRecordedMessages();
    w.Initialization();
    ASSERT_TRUE(WaitFor([&] { return !w.runActive(); }));
    // Exactly one failure box and no success box.
    EXPECT_EQ(RecordedCount("Initialization failure!"), 1);
    EXPECT_FALSE(Recorded("Initialization success!"));
    const auto& items = w.selfTestItems();
    ASSERT_EQ(items.size(), 5u);  // model 70 has no cell position
    EXPECT_EQ(items[4].label, "WL Position");
    // 0 passes and 1 fails.
    const int expected[] = {0, 1, 0, 1, 0};
    for (size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].result, expected[i]) << i;
    // The result dialog names five items and marks the failed ones.
    auto* dlg = w.findChild<TFormShowSelfTest*>();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    // The dialog's labels are counted from 0, so label 1 is the second item.
    EXPECT_EQ(dlg->itemLabel(1)->text(), "D2 Lamp");
    EXPECT_EQ(dlg->resultLabel(0)->text(), "OK");
    EXPECT_EQ(dlg->resultLabel(1)->text(), "ERR");
    EXPECT_EQ(dlg->resultLabel(3)->text(), "ERR");
    // The sixth label is hidden because this model has only five items.
    EXPECT_TRUE(dlg->itemLabel(5)->isHidden());
    EXPECT_FALSE(w.findChild<TFormSelfTesting*>()->isVisible());
    dlg->close();
    // The same dialog object is shown again, so the pointer found above is still valid.
    w.ShowInitialResult();  // shows the same results again
    EXPECT_TRUE(dlg->isVisible());
    // A failed item does not drop the link.
    EXPECT_EQ(current()->status(), isConnected);
    // The user may try again.
    EXPECT_TRUE(w.initializationButton()->isEnabled());
}

TEST_F(MainWindowTest, UnreadableSelfTestAnswerIsAFailure) {
    writeSettings({{12345678, 40}});
    TFormMain& w = open();
    connectInstrument();
    ClearRecordedMessages();
    // One unreadable answer is asked for again; when every try is
    // unreadable (each try is answered with the count and six items) the run
    // ends with an error, and the instrument must be connected again.
    w.workstation().setPortName(QStringLiteral("sim:badheader=21"));
    w.Initialization();
    ASSERT_TRUE(WaitFor([&] { return !w.runActive(); }));
    // Exactly one box, the error naming the three tries, and the instrument goes back to offline.
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].kind, MessageKind::Error);
    EXPECT_EQ(RecordedMessages()[0].text, QStringLiteral("No valid answer to the self test after 3 tries."));
    EXPECT_EQ(current()->status(), isOffline);
    EXPECT_TRUE(w.connectButton()->isEnabled());
}

TEST_F(MainWindowTest, ManualModelIsReadyAtOnceAfterConnect) {
    // Type 192 shows no Initialization button, and connecting makes it ready at once.
    writeSettings({{4321, 192}});
    TFormMain& w = open();
    EXPECT_FALSE(w.initializationButton()->isVisible());
    connectInstrument();
    EXPECT_EQ(current()->status(), isReady);
    EXPECT_FALSE(w.initializationButton()->isVisible());
}

TEST_F(MainWindowTest, LostLinkShowsItsReasonAndAllowsConnectingAgain) {
    writeSettings({{12345678, 40}});
    // hangup=1 makes the connect run lose the link.
    TFormMain& w = open(QStringLiteral("sim:hangup=1"));
    w.Connect();
    ASSERT_TRUE(WaitFor([&] { return !w.runActive(); }));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].kind, MessageKind::Error);
    // The exact reason is not fixed here, only that it is not empty.
    EXPECT_FALSE(RecordedMessages()[0].text.isEmpty());
    EXPECT_EQ(current()->status(), isOffline);
    // The window falls back to msInstruments with Connect offered again.
    EXPECT_EQ(w.MainState(), msInstruments);
    EXPECT_TRUE(w.connectButton()->isEnabled());

    ClearRecordedMessages();
    // A new port name takes effect without reopening the window.
    w.workstation().setPortName(QStringLiteral("sim"));
    connectInstrument();
    EXPECT_EQ(current()->status(), isConnected);
}

TEST_F(MainWindowTest, UnreadableConnectAnswerLeavesConnectPossible) {
    writeSettings({{12345678, 40}});
    // Three unreadable answers in a row: the connect run ends with an error.
    TFormMain& w = open(QStringLiteral("sim:badheader=3"));
    w.Connect();
    ASSERT_TRUE(WaitFor([&] { return !w.runActive(); }));
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].kind, MessageKind::Error);
    EXPECT_EQ(RecordedMessages()[0].text, QStringLiteral("No valid answer to the connect command after 3 tries."));
    EXPECT_EQ(current()->status(), isOffline);
    EXPECT_TRUE(w.connectButton()->isEnabled());
    w.workstation().setPortName(QStringLiteral("sim"));
    connectInstrument();
    EXPECT_EQ(current()->status(), isConnected);
}

TEST_F(MainWindowTest, PortThatCannotOpenIsReportedAndConnectStaysPossible) {
    writeSettings({{12345678, 40}});
    // A path that does not exist is used as the port.
    TFormMain& w = open(tmp_.filePath("no-such-tty"));
    w.Connect();
    // Opening the port fails before any run starts, so no wait is needed.
    EXPECT_FALSE(w.runActive());
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].kind, MessageKind::Error);
    EXPECT_EQ(current()->status(), isOffline);
    EXPECT_TRUE(w.connectButton()->isEnabled());
}

TEST_F(MainWindowTest, LanguageFileSuppliesTheConnectMessageAndPortLabel) {
    QDir().mkpath(home_ + "/language");
    // The file is language/Chinese GB.ini under home; LanguageType 0 below selects it.
    QFile f(home_ + "/language/Chinese GB.ini");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Texts are looked up by section and key: [Messages] for boxes, [ConstCaption] for fixed
    // captions and item labels, and [FormMain] for control captions keyed by object name.
    f.write("[Messages]\nM3=连接成功!\nM4=初始化成功!\n[ConstCaption]\nsComport=串口:\nMs18=钨灯\nMs23=波长位置\n"
            "[FormMain]\nactConnect.Caption=联机\nbtnConnect.Caption=联机\n");
    f.close();
    writeSettings({{12345678, 70}}, 0);
    TFormMain& w = open();
    // The port label is sComport followed by the port name.
    EXPECT_EQ(w.statusPortText(), QStringLiteral("串口:sim"));
    EXPECT_EQ(w.findAction("actConnect")->text(), QStringLiteral("联机"));
    EXPECT_EQ(w.connectButton()->text(), QStringLiteral("联机"));
    // With this language the button shows the serial too, for type 70.
    EXPECT_EQ(w.instrumentButtons()[0]->text(), QStringLiteral("Model Seventy\nSN:12345678"));
    w.Connect();
    ASSERT_TRUE(WaitFor([&] { return !w.runActive(); }));
    EXPECT_TRUE(Recorded(QStringLiteral("连接成功!")));
    w.Initialization();
    ASSERT_TRUE(WaitFor([&] { return !w.runActive(); }));
    EXPECT_TRUE(Recorded(QStringLiteral("初始化成功!")));
    // Model 70 skips "Cell Position": its fifth item is the sixth text.
    const auto& items = w.selfTestItems();
    ASSERT_EQ(items.size(), 5u);
    // Ms18 supplies the first label and Ms23 the last; keys missing from the file fall back to
    // English.
    EXPECT_EQ(items[0].label, QStringLiteral("钨灯"));
    EXPECT_EQ(items[1].label, QStringLiteral("D2 Lamp"));  // not in the file: English
    EXPECT_EQ(items[4].label, QStringLiteral("波长位置"));
}

// ------------------------------------------------------------ registration

TEST_F(MainWindowTest, RegisteringTheFirstInstrumentMakesItCurrentAndSavesIt) {
    // No instruments, so the window starts in msNoInstrument.
    writeSettings({});
    TFormMain& w = open();
    ASSERT_EQ(w.MainState(), msNoInstrument);
    // The register dialog is modal, so filling it in is queued to run inside its own event loop
    // once RegisterInstrument opens it; ASSERT there only leaves the lambda.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<TFormInstrumentRegister*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->profileCombo()->setCurrentText("Model Forty");
        dlg->serialEdit()->setText("2468");
        // Model Forty maps to TypeID 40, which the saved settings check below.
        dlg->registerClicked();
    });
    w.RegisterInstrument();
    ASSERT_TRUE(current());
    EXPECT_EQ(current()->SerialNo, 2468);
    ASSERT_EQ(w.instrumentButtons().size(), 1u);
    EXPECT_EQ(w.instrumentButtons()[0]->text(), QStringLiteral("Model Forty\nSN:00002468"));
    // Right after registering, the window reports msReady with Initialization enabled and the
    // profile's modes shown.
    EXPECT_EQ(w.MainState(), msReady);
    EXPECT_TRUE(w.initializationButton()->isEnabled());
    EXPECT_TRUE(w.modeAction(MeasureMode::Pesticide, true)->isVisible());
    w.Initialization();
    ASSERT_TRUE(WaitFor([&] { return !w.runActive(); }));
    EXPECT_EQ(current()->status(), isReady);
    // Closing saves the new instrument as the only entry.
    w.close();
    IniFile ini;
    ini.load(settingsPath());
    EXPECT_EQ(ini.readInt("Instrument", "Count", -1), 1);
    EXPECT_EQ(ini.readInt("Instrument", "Instrument0SN", -1), 2468);
    EXPECT_EQ(ini.readInt("Instrument", "Instrument0TypeID", -1), 40);
}

// ----------------------------------------------------------- settings dialog

TEST_F(MainWindowTest, SettingsDialogChangesHolderSizeOnlyForModelsThatOfferIt) {
    // Type 40 may change its holder size, while type 70 must keep its own; UVDevice.ini holds
    // CellCount 4 when the window opens.
    for (int typeId : {40, 70}) {
        SCOPED_TRACE(typeId);
        IniFile device;
        device.writeInt("Cell", "CellCount", 4);
        ASSERT_TRUE(device.save(home_ + "/Instrument Settings/UVDevice.ini"));
        writeSettings({{12345678, typeId}});
        TFormMain& w = open();
        // Queued like the register dialog: the modal settings dialog is answered from inside its
        // own loop, setting the port to sim.
        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<TFormSettings*>(QApplication::activeModalWidget());
            ASSERT_NE(dlg, nullptr);
            dlg->portCombo()->setCurrentText("sim");
            dlg->okClicked();
        });
        device.writeInt("Cell", "CellCount", 2);  // what the file holds when the dialog reads it
        ASSERT_TRUE(device.save(home_ + "/Instrument Settings/UVDevice.ini"));
        // The dialog reads CellCount 2 from the file.
        w.SystemSettings();
        IniFile after;
        after.load(home_ + "/Instrument Settings/UVDevice.ini");
        if (typeId == 40) {
            // Type 40 takes over the 2 from the file.
            EXPECT_EQ(current()->Profile->CellCount, 2);
        } else {
            EXPECT_EQ(current()->Profile->CellCount, 8);  // the model's own holder stays
        }
        // The file keeps 2 for either model.
        EXPECT_EQ(after.readInt("Cell", "CellCount", -1), 2);
        w.close();
        IniFile settings;
        settings.load(settingsPath());
        // The chosen port is saved at close as [Settings] Port.
        EXPECT_EQ(settings.readString("Settings", "Port"), "sim");
        window_.reset();
    }
}

// ------------------------------------------------------------- data files

class FakeModeWindows : public MainWindowTest {
protected:
    // Only Spectrum and Kinetics get windows. Each made widget carries its mode as a property, and
    // the loader records every file and fails for names ending in broken.std.
    void SetUp() override {
        MainWindowTest::SetUp();
        // Only the fakes: a mode without a window must stay one whatever
        // windows the program has.
        ModeWindows().clear();
        for (MeasureMode mode : {MeasureMode::Spectrum, MeasureMode::Kinetics}) {
            ModeWindows().add(mode, {[this, mode](const ModeWindowContext& ctx) -> QWidget* {
                                         EXPECT_TRUE(ctx.instrument);
                                         auto* w = new QWidget;
                                         // Stored as int, so the tests can tell which factory made
                                         // the window: the cases expect 1 for Spectrum and 2 for
                                         // Kinetics.
                                         w->setProperty("mode", static_cast<int>(mode));
                                         return w;
                                     },
                                     [this](QWidget* w, const QString& file) {
                                         loaded_ << file;
                                         return !file.endsWith("broken.std");
                                     },
                                     {}});
        }
    }
    // The program's real mode windows are registered again, so that later tests see them.
    void TearDown() override {
        MainWindowTest::TearDown();
        ModeWindows().clear();
        RegisterModeWindows(ModeWindows());
    }
    QStringList loaded_;
};

TEST_F(FakeModeWindows, DataFilesOpenTheWindowOfTheirExtension) {
    writeSettings({{12345678, 40}});
    // TypeID 40 is used so that an instrument is current when the factories run.
    TFormMain& w = open();
    struct Case {
        const char* name;
        int mode;  // 0: nothing opens
    } cases[] = {
        {"/d/run.std", 1}, {"/d/run.STD", 0}, {"/d/run.ptd", 0}, {"  /d/run.knd ", 2},
        {"/d/run.pmd", 0},  // photometric window not in this program yet
        {"/d/broken.std", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Subwindows are counted before and after, to tell whether one was added.
        const int before = static_cast<int>(w.mdiArea()->subWindowList().size());
        QWidget* opened = w.OpenDataFile(QString::fromUtf8(c.name));
        const int after = static_cast<int>(w.mdiArea()->subWindowList().size());
        if (c.mode == 0) {
            EXPECT_EQ(opened, nullptr);
            EXPECT_EQ(after, before);
        } else {
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(opened->property("mode").toInt(), c.mode);
            EXPECT_EQ(after, before + 1);
            // The loader gets the trimmed path.
            EXPECT_EQ(loaded_.last(), QString::fromUtf8(c.name).trimmed());
        }
    }
    // Refused names never reach the loader at all.
    EXPECT_FALSE(loaded_.contains("/d/run.STD"));
    EXPECT_FALSE(loaded_.contains("/d/run.ptd"));
}

TEST_F(FakeModeWindows, RecentFilesFoldersAndTheWindowsPlaceOutliveTheProgram) {
    writeSettings({{12345678, 40}});
    const QString other = tmp_.filePath("elsewhere");
    QDir().mkpath(other);
    // Two data files in a folder other than home.
    const QString first = other + "/first.std", second = other + "/second.knd";
    for (const QString& f : {first, second}) {
        QFile file(f);
        // Created empty, just so they exist when the recent list is built.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QStringList startedIn;
    QString answer;
    // Records the folder each open dialog starts in and returns the current answer; an empty
    // answer opens nothing.
    SetFileChooser([&](FileChoice, const QString& folder, const QString&) {
        startedIn << folder;
        return answer;
    });
    {
        // The first window is closed and destroyed inside this scope, so the second one can only
        // know what was saved.
        TFormMain& w = open();
        // The first dialog starts in the program folder's Data; the next in
        // the folder the user chose a file in.
        answer = first;
        w.findAction("actOpen")->trigger();
        answer.clear();
        w.findAction("actOpen")->trigger();
        ASSERT_EQ(startedIn.size(), 2);
        // The folders are compared canonically, since the same folder may be spelled differently.
        EXPECT_EQ(QDir(startedIn[0]).canonicalPath(), QDir(home_ + "/Data").canonicalPath());
        EXPECT_EQ(startedIn[1], other);
        // A file opened directly also enters the recent list, after first.
        ASSERT_NE(w.OpenDataFile(second), nullptr);
        // Only the size is checked after restarting; the position is not.
        w.setGeometry(60, 70, 900, 640);
        w.close();
        window_.reset();
    }
    TFormMain& w = open();
    EXPECT_EQ(w.size(), QSize(900, 640));
    auto* file = w.findChild<QMenu*>("mnuFile");
    auto* recent = w.findChild<QMenu*>("mnuRecentFiles");
    ASSERT_TRUE(file && recent);
    // Showing the File menu rebuilds the recent files submenu.
    emit file->aboutToShow();
    // Newest first; a file that no longer exists is not offered.
    const QList<QAction*> listed = recent->actions();
    // second was opened last, so it comes first.
    ASSERT_EQ(listed.size(), 2);
    EXPECT_TRUE(listed[0]->text().endsWith("second.knd")) << listed[0]->text().toStdString();
    EXPECT_TRUE(listed[1]->text().endsWith("first.std"));
    loaded_.clear();
    // A recent entry opens through the loader with the full path.
    listed[1]->trigger();
    ASSERT_EQ(loaded_.size(), 1);
    EXPECT_EQ(loaded_[0], first);
    // Once second is deleted, the next rebuild drops it.
    QFile::remove(second);
    emit file->aboutToShow();
    ASSERT_EQ(recent->actions().size(), 1);
    EXPECT_TRUE(recent->actions()[0]->text().endsWith("first.std"));
    SetFileChooser({});
}

TEST_F(FakeModeWindows, ModeActionsNeedAWindowAnInstrumentAndTheState) {
    writeSettings({{12345678, 40}});
    TFormMain& w = open();
    // With the fakes and the state the window opens in, both registered modes are enabled in menu
    // and toolbar.
    EXPECT_TRUE(w.modeAction(MeasureMode::Spectrum, false)->isEnabled());
    EXPECT_TRUE(w.modeAction(MeasureMode::Kinetics, true)->isEnabled());
    // A mode without a window stays choosable and says it is not there yet.
    ASSERT_TRUE(w.modeAction(MeasureMode::Photometric, false)->isEnabled());
    ClearRecordedMessages();
    w.modeAction(MeasureMode::Photometric, false)->trigger();
    EXPECT_TRUE(w.mdiArea()->subWindowList().isEmpty());
    EXPECT_TRUE(LastRecordedMessage().contains("is not available in this version")) << LastRecordedMessage().toStdString();
    // msConnected disables the mode actions, and msInstruments enables them again.
    w.SetMainState(msConnected);
    EXPECT_FALSE(w.modeAction(MeasureMode::Spectrum, false)->isEnabled());
    w.SetMainState(msInstruments);
    w.modeAction(MeasureMode::Spectrum, true)->trigger();
    ASSERT_EQ(w.mdiArea()->subWindowList().size(), 1);
    w.OpenModeWindow(MeasureMode::Kinetics);
    // TileVertically puts the two windows side by side, and TileHorizontally stacks them.
    w.TileVertically();
    const auto subs = w.mdiArea()->subWindowList();
    ASSERT_EQ(subs.size(), 2);
    EXPECT_EQ(subs[0]->geometry().top(), subs[1]->geometry().top());
    EXPECT_LT(subs[0]->geometry().right(), subs[1]->geometry().left());
    w.TileHorizontally();
    EXPECT_EQ(subs[0]->geometry().left(), subs[1]->geometry().left());
    EXPECT_LT(subs[0]->geometry().bottom(), subs[1]->geometry().top());

    // The Window menu lists the open windows; choosing one activates it.
    subs[0]->setWindowTitle(QStringLiteral("First"));
    subs[1]->setWindowTitle(QStringLiteral("Second"));
    w.mdiArea()->setActiveSubWindow(subs[1]);
    QMenu* menu = w.findChild<QMenu*>(QStringLiteral("mnuWindow"));
    ASSERT_NE(menu, nullptr);
    // The Window menu is rebuilt on each show: two rounds must list the same two numbered entries,
    // &1 and &2 in subwindow order, with no duplicates.
    for (int round = 0; round < 2; ++round) {  // listed afresh, never twice
        emit menu->aboutToShow();
        QStringList listed;
        QAction* first = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->text().startsWith(QLatin1String("&1 ")) || a->text().startsWith(QLatin1String("&2 "))) {
                listed << a->text();
                if (a->text().startsWith(QLatin1String("&1 "))) first = a;
            }
        }
        EXPECT_EQ(listed, (QStringList{QStringLiteral("&1 First"), QStringLiteral("&2 Second")}));
        ASSERT_NE(first, nullptr);
        // Not checked, because the second window is the active one.
        EXPECT_FALSE(first->isChecked());
        if (round == 1) {
            first->trigger();
            EXPECT_EQ(w.mdiArea()->activeSubWindow(), subs[0]);
        }
    }
}

// --------------------------------------------------------------- shut-down

TEST_F(MainWindowTest, ShutDownWritesSettingsAndSwitchesCellCorrectionOff) {
    // The planted sections cover cell correction switched on, a SpectrumParam key and a [Custom]
    // section that the program does not write.
    writeSettings({{1234, 11}, {99, 40}}, 1,
                  "[CellEmnParam]\nFCellEmnONOFF=1\n[SpectrumParam]\nWaveMin=3000\n[Custom]\nKeep=yes\n");
    TFormMain& w = open();
    {
        // The lock is held only while CellCorrOn is set, and released before close.
        auto lock = Tables().lock();
        Tables().CellCorrOn = true;
    }
    // The print settings the window holds are what close writes to [PrintEdit].
    w.printParam().PrintHead = true;
    w.printParam().PageHead = QStringLiteral("Lab 4");
    w.printParam().Operator = QStringLiteral("K. Ito");
    w.printParam().Orientation = 1;
    w.close();

    IniFile ini;
    ASSERT_TRUE(ini.load(settingsPath()));
    // Cell correction is written back as switched off, and the table flag is cleared too.
    EXPECT_EQ(ini.readString("CellEmnParam", "FCellEmnONOFF"), "0");
    EXPECT_EQ(ini.readInt("Instrument", "Count", -1), 2);
    // No instrument was switched, so the order from Settings.ini stays.
    EXPECT_EQ(ini.readInt("Instrument", "Instrument0SN", -1), 1234);
    EXPECT_EQ(ini.readInt("Instrument", "Instrument0TypeID", -1), 11);
    EXPECT_EQ(ini.readInt("Instrument", "Instrument1TypeID", -1), 40);
    EXPECT_EQ(ini.readInt("Settings", "COM", -1), 3);
    EXPECT_EQ(ini.readString("PrintEdit", "PrintHead"), "1");
    // PrintFoot was never set but is still written, as 0.
    EXPECT_EQ(ini.readString("PrintEdit", "PrintFoot"), "0");
    EXPECT_EQ(ini.readString("PrintEdit", "PageHead"), "Lab 4");
    EXPECT_EQ(ini.readString("PrintEdit", "Operator"), "K. Ito");
    EXPECT_EQ(ini.readInt("PrintEdit", "Orientation", -1), 1);
    // Keys the test never set are written as well.
    for (const char* key : {"PageFoot", "PageTile", "Sample", "Remarks"})
        EXPECT_TRUE(ini.hasKey("PrintEdit", key)) << key;
    // The settings store wrote its sections too, and foreign ones survive.
    EXPECT_TRUE(ini.hasSection("Basic"));
    EXPECT_EQ(ini.readInt("SpectrumParam", "WaveMin", -1), 3000);
    EXPECT_EQ(ini.readString("Custom", "Keep"), "yes");
    EXPECT_EQ(ini.readInt("Language", "LanguageType", -1), 1);
    EXPECT_FALSE(Tables().CellCorrOn);
    // Shut-down shows no box.
    EXPECT_TRUE(RecordedMessages().empty());
}

TEST_F(MainWindowTest, ShutDownWithoutInstrumentLeavesSettingsAlone) {
    // With no instruments, closing must leave Settings.ini exactly as it was.
    writeSettings({}, 1, "[PrintEdit]\nPageHead=old\n");
    QFile before(settingsPath());
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray text = before.readAll();
    before.close();
    TFormMain& w = open();
    // A change that would show up in the file if closing wrote it.
    w.printParam().PageHead = QStringLiteral("new");
    w.close();
    QFile after(settingsPath());
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The raw bytes are compared, so any rewrite, even an equal one in a different layout, fails.
    EXPECT_EQ(after.readAll(), text);
}

}  // namespace
}  // namespace absorbix
