// The shared dialogs: prompt texts, validations, the busy/not-ready rule of
// the operation dialogs, and the deuterium lamp dialog's answer sequence.
#include <gtest/gtest.h>

#include "gui/gui_wait.h"

#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <functional>

#include "emulator/emulator.h"
#include "instrument/connect_exam.h"
#include "instrument/goto_lambda_exam.h"
#include "instrument/instrument_tables.h"
#include "instrument/qt_exam_owner.h"
#include "instrument/workstation.h"
#include "records/ini_file.h"
#include "kit/dialogs/form_custom_plot_axis.h"
#include "instrument/dialogs/form_cell_emendation.h"
#include "kit/dialog_runner.h"
#include "kit/run_progress.h"
#include "shell/dialogs/form_darkcurrent.h"
#include "shell/dialogs/form_dlamp_on_off.h"
#include "shell/dialogs/form_lamp_changover_wl.h"
#include "shell/dialogs/form_goto_lambda.h"
#include "shell/dialogs/form_instrument_register.h"
#include "shell/dialogs/form_settings.h"
#include "kit/dialogs/form_set_sample_pos.h"
#include "kit/dialogs/form_set_wave_length.h"
#include "shell/dialogs/form_show_self_test.h"
#include "kit/language_file.h"
#include "kit/message_box.h"

namespace absorbix {
using absorbix::test::WaitFor;

namespace {

// Builds an instrument record with no workstation behind it: a fresh type profile with the given
// TypeID and wave range, eight cells, serial number 1234, and the given status. Tests that only
// need the busy/ready rule or a scripted message sequence pass it with a null workstation.
std::shared_ptr<TInstrumentRec> Instrument(int typeId, uint8_t status, int waveMin = 190, int waveMax = 1100) {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = typeId;
    profile->Name = QStringLiteral("Model %1").arg(typeId);
    profile->WaveMin = waveMin;
    profile->WaveMax = waveMax;
    profile->CellCount = 8;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->SerialNo = 1234;
    rec->Profile = profile;
    rec->setStatus(status);
    return rec;
}

class DialogTest : public testing::Test {
protected:
    // Message boxes are recorded instead of shown, so each test reads what the dialog said through
    // LastRecordedMessage; the shared tables start empty.
    void SetUp() override {
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        Tables().reset();
    }
    // Undoes everything a test may have switched: recording off, language type back to 1 after
    // tests that pick 0 for the language-file texts, and the tables reset again so no counter or
    // dark table reaches the next test.
    void TearDown() override {
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
        SetLanguageType(1);
        Tables().reset();
    }
};

// A program folder with one TypeID 70 instrument on the emulator.
class EmulatorDialogTest : public DialogTest {
protected:
    // Writes a type profile, a device file and Settings.ini into a temporary home folder, then
    // loads the workstation from it, so every emulator test starts with the one TypeID 70
    // instrument with serial 1234 on port "sim".
    void SetUp() override {
        DialogTest::SetUp();
        sim::Emulator::process().reset();  // one emulator per process: start from power-on
        ASSERT_TRUE(tmp_.isValid());
        const QString home = tmp_.filePath("home");
        QDir().mkpath(home + "/Instrument Settings");
        IniFile profile;
        profile.writeInt("General", "TypeID", 70);
        profile.writeString("General", "Name", "Model Seventy");
        profile.writeInt("Cell", "CellCount", 8);
        profile.writeInt("WaveRange", "Min", 190);
        profile.writeInt("WaveRange", "Max", 1100);
        ASSERT_TRUE(profile.save(home + "/Instrument Settings/type70.ini"));
        IniFile device;
        // The device file says four cells while the type profile says eight; the settings test
        // expects 4, so the holder count shown there comes from this file.
        device.writeInt("Cell", "CellCount", 4);
        ASSERT_TRUE(device.save(home + "/Instrument Settings/UVDevice.ini"));
        IniFile settings;
        settings.writeString("Settings", "Port", "sim");
        settings.writeInt("Instrument", "Count", 1);
        settings.writeInt("Instrument", "Instrument0SN", 1234);
        settings.writeInt("Instrument", "Instrument0TypeID", 70);
        ASSERT_TRUE(settings.save(home + "/Settings.ini"));
        ASSERT_TRUE(ws_.load(home)) << ws_.error().toStdString();
        // "sim" selects the emulator; a test that needs another emulator mode sets its own port
        // name before makeReady.
        ws_.setPortName("sim");
        ASSERT_TRUE(ws_.current());
    }

    // Connects the current instrument and marks it ready, as after the
    // initialization.
    void makeReady() {
        // Runs a real connect exam against the emulator and waits for the connected message, but
        // sets isReady directly instead of running an initialization.
        QtExamOwner owner;
        bool connected = false;
        QObject::connect(&owner, &QtExamOwner::examMessage,
                         [&](const ExamMessage& m) { connected |= m.id == WM_EXAM_CONNECTED; });
        TConnectExam connect(ws_.createPort(), ws_.current(), &owner);
        ASSERT_TRUE(connect.Start()) << connect.errorText().toStdString();
        ASSERT_TRUE(WaitFor([&] { return connected; }));
        connect.Release();
        ws_.current()->setStatus(isReady);
    }

    QTemporaryDir tmp_;
    Workstation ws_;
};

// The bool arguments choose the variant: for TFormSetSamplePos the last one picks the Chinese text
// and, at position 0, the middle one picks reference over sample; for TFormSetWaveLength the value
// is in tenths of nm, so 5460 gives 546.0 and 55 gives 5.5.
TEST_F(DialogTest, PromptTextsJoinTheirPartsExactly) {
    // The number is joined to the following text with no space between them, and the test pins
    // that exactly.
    EXPECT_EQ(TFormSetSamplePos::PromptText(3, false, false), "Please set NO. 3to the Position!");
    EXPECT_EQ(TFormSetSamplePos::PromptText(3, true, true), QStringLiteral("请将 3 号比色皿拉入光路!"));
    EXPECT_EQ(TFormSetSamplePos::PromptText(0, true, false), "Please set the REFERENCE position.........");
    EXPECT_EQ(TFormSetSamplePos::PromptText(0, true, true), QStringLiteral("请将参比拉入光路!"));
    EXPECT_EQ(TFormSetSamplePos::PromptText(0, false, false), "Please set the SAMPLE position.........");
    EXPECT_EQ(TFormSetWaveLength::PromptText(5460, false), "Please set wave length to 546.0 nm");
    EXPECT_EQ(TFormSetWaveLength::PromptText(5460, true), QStringLiteral("旋转波长旋钮至 546.0 nm"));
    EXPECT_EQ(TFormSetWaveLength::PromptText(55, false), "Please set wave length to  5.5 nm");

    // The language-file texts reach the shown dialog, button included.
    SetLanguageType(0);
    TFormSetSamplePos d(3, 2, false);
    d.show();
    EXPECT_EQ(d.text(), QStringLiteral("请将 3 号比色皿拉入光路!"));
    EXPECT_EQ(d.okButton()->text(), QStringLiteral("确定"));
}

// Only items given a name are shown, so label 2 stays hidden; index 9 has no label and is ignored.
// The result flag marks an error: false shows "OK", true shows "ERR" in red.
TEST_F(DialogTest, SelfTestResultShowsOnlyNamedItemsAndRedErrors) {
    TFormShowSelfTest d;
    d.setItem(0, "W Lamp");
    d.setItem(1, "D2 Lamp");
    d.setResult(0, false);
    d.setResult(1, true);
    d.setItem(9, "ignored");
    d.show();
    EXPECT_TRUE(d.itemLabel(0)->isVisible());
    EXPECT_FALSE(d.itemLabel(2)->isVisible());
    EXPECT_EQ(d.resultLabel(0)->text(), "OK");
    EXPECT_EQ(d.resultLabel(1)->text(), "ERR");
    EXPECT_TRUE(d.resultLabel(1)->styleSheet().contains("red"));
}

// Each of the two ranges must have its upper value above its lower one: all zeros, an empty second
// range, a reversed first range and a reversed second range are each refused with the error
// message and no Accepted result; a negative lower value is fine.
TEST_F(DialogTest, AxisRangesNeedToAboveFrom) {
    const struct {
        AxisRanges r;
        bool ok;
    } cases[] = {
        {{0, 0, 0, 0}, false},         {{200, 800, 0, 0}, false}, {{800, 200, 0, 1}, false},
        {{200, 800, 1, 0.5}, false},   {{200, 800, -0.1, 2}, true},
    };
    for (const auto& c : cases) {
        // Cleared per case, so an empty last message proves this case showed nothing.
        ClearRecordedMessages();
        TFormCustomPlotAxis d(false, 190, 1100);
        d.setRanges(c.r);
        d.okClicked();
        EXPECT_EQ(d.result() == QDialog::Accepted, c.ok) << c.r.xFrom << ".." << c.r.xTo;
        EXPECT_EQ(LastRecordedMessage(), c.ok ? QString() : QStringLiteral("Range setting is error!"));
    }
    // x is held to the wavelength range unless the dialog is free.
    TFormCustomPlotAxis limited(false, 190, 1100), free(true, 190, 1100);
    limited.setRanges({-50, 5000, 0, 1});
    free.setRanges({-50, 5000, 0, 1});
    EXPECT_EQ(limited.ranges().xFrom, 190);
    EXPECT_EQ(limited.ranges().xTo, 1100);
    EXPECT_EQ(free.ranges().xFrom, -50);
    EXPECT_EQ(free.ranges().xTo, 5000);
}

// TenthsOfNm truncates and never rounds: 546.25 and 546.29 both give 5462, and 0.7 gives 7.
TEST_F(DialogTest, WavelengthsAreTruncatedToTenths) {
    const struct {
        double nm;
        int tenths;
    } cases[] = {{546.25, 5462}, {546.2, 5462}, {546.29, 5462}, {190.0, 1900}, {0.7, 7}, {1100.0, 11000}};
    for (const auto& c : cases) EXPECT_EQ(TenthsOfNm(c.nm), c.tenths) << c.nm;
}

// The refusal depends on the status alone and happens before any run: busy gives the running text,
// connected but not initialized asks for initialization, offline asks for a connection; the dialog
// is never accepted.
TEST_F(DialogTest, OperationDialogsRefuseABusyOrNotReadyInstrument) {
    const struct {
        uint8_t status;
        const char* text;
    } cases[] = {{isBusy, "The instrument is running!"}, {isConnected, "The instrument is NOT ready!\nRun Initialization first (Instrument, Initialization)."},
                 {isOffline, "The instrument is NOT ready!\nConnect to the instrument first (Instrument, Connect)."}};
    for (const auto& c : cases) {
        ClearRecordedMessages();
        TFormGotoLambda d(nullptr, Instrument(70, c.status));
        d.okClicked();
        EXPECT_EQ(LastRecordedMessage(), c.text);
        EXPECT_NE(d.result(), QDialog::Accepted);
    }
}

// 546.25 nm reaches the exam as 5462 tenths; the dialog accepts by itself once the emulator has
// answered, and drops its run when it closes.
TEST_F(EmulatorDialogTest, GotoLambdaSendsTheTruncatedWavelengthAndClosesWhenDone) {
    makeReady();
    TFormGotoLambda d(&ws_, ws_.current());
    d.show();
    d.waveEdit()->setValue(546.25);
    d.okClicked();
    auto* run = dynamic_cast<TGotoLambdaExam*>(d.run());
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->WaveLength, 5462);
    EXPECT_TRUE(WaitFor([&] { return d.result() == QDialog::Accepted; })) << LastRecordedMessage().toStdString();
    EXPECT_EQ(d.run(), nullptr);  // released on closing
}

// The lamp dialog needs two status answers: the first only sets the radio buttons, and after a
// switch command the dialog waits one recheck interval, asks the status again and closes on that
// second answer.
TEST_F(DialogTest, LampDialogClosesOnlyOnTheSecondStatusAnswer) {
    // Scripted answers: no link, the dialog is driven through its messages.
    TFormDLampOnOff d(nullptr, Instrument(70, isReady));
    // A short recheck interval keeps the wait for the second query brief in the test.
    d.setRecheckInterval(30);
    d.show();
    d.handleMessage({WM_LAMP_STATUS, 0, 0, {}});  // first answer: lamp off
    EXPECT_TRUE(d.offButton()->isChecked());
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(RecordedMessages().empty());

    d.onButton()->setChecked(true);
    d.okClicked();
    // No status query is counted yet because the first answer was handed in by hand; OK counted
    // only the switch-on command.
    EXPECT_EQ(Tables().LampQuery, 0);
    EXPECT_EQ(Tables().LampSwitchOn, 1);
    EXPECT_EQ(d.statusText(), "Waiting.......");
    d.handleMessage({WM_D2_ON, 0, 0, {}});
    EXPECT_TRUE(d.recheckPending());
    EXPECT_TRUE(d.isVisible());  // the window keeps running while it waits
    ASSERT_TRUE(WaitFor([&] { return !d.recheckPending(); }));
    EXPECT_EQ(Tables().LampQuery, 1);  // the recheck asks the status again

    d.handleMessage({WM_LAMP_STATUS, 1, 0, {}});  // second answer: on
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.statusText(), "D2 Lamp On success!");
    EXPECT_EQ(LastRecordedMessage(), "Turn On D2 Lamp success!");
}

// A first answer of 2 reads as lamp on ("OK!", on button checked); a second answer of 0 then
// closes with the failure message. Switching off needs no second answer: the off reply alone
// closes the dialog.
TEST_F(DialogTest, LampDialogReportsAFailedSwitchOnAndASwitchOff) {
    {
        TFormDLampOnOff d(nullptr, Instrument(70, isReady));
        d.handleMessage({WM_LAMP_STATUS, 2, 0, {}});
        EXPECT_EQ(d.statusText(), "OK!");
        EXPECT_TRUE(d.onButton()->isChecked());
        d.handleMessage({WM_LAMP_STATUS, 0, 0, {}});
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(LastRecordedMessage(), "Turn On D2 Lamp failure!");
    }
    {
        TFormDLampOnOff d(nullptr, Instrument(70, isReady));
        d.offButton()->setChecked(true);
        d.okClicked();
        // Choosing OFF sends no switch-on command, so the counter stays at zero.
        EXPECT_EQ(Tables().LampSwitchOn, 0);
        d.handleMessage({WM_D2_OFF, 0, 0, {}});
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(d.statusText(), "D2 Lamp Off!");
        EXPECT_EQ(LastRecordedMessage(), "Turn off D2 Lamp success!");
    }
}

TEST_F(EmulatorDialogTest, LampDialogSwitchesOnAgainstTheEmulator) {
    makeReady();
    TFormDLampOnOff d(&ws_, ws_.current());
    d.setRecheckInterval(50);
    // Showing the dialog sends the first status query; the test waits for its answer and for the
    // instrument to be back at isReady before pressing OK.
    d.show();  // asks the status
    ASSERT_TRUE(WaitFor([&] { return d.statusAnswers() == 1; })) << LastRecordedMessage().toStdString();
    ASSERT_TRUE(WaitFor([&] { return ws_.current()->status() == isReady; }));
    d.onButton()->setChecked(true);
    d.okClicked();
    // The warm-up shows how far it has come until the second answer ends it.
    RunProgress* warmUp = d.warmUpProgress();
    std::vector<int> seen;
    ASSERT_TRUE(WaitFor([&] {
        // A value is stored only when it differs from the last one, so the vector holds the
        // distinct steps in the order seen; is_sorted then proves the percentage never went down.
        if (seen.empty() || seen.back() != warmUp->percent()) seen.push_back(warmUp->percent());
        return d.result() == QDialog::Accepted;
    })) << LastRecordedMessage().toStdString();
    EXPECT_EQ(d.statusAnswers(), 2);
    EXPECT_EQ(LastRecordedMessage(), "Turn On D2 Lamp success!");
    EXPECT_EQ(warmUp->percent(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // At least three distinct values means the warm-up was seen between its start and 100, not
    // only at the two ends.
    EXPECT_GE(seen.size(), 3u);
    EXPECT_EQ(d.resultText(), "D2 Lamp On success!");
    EXPECT_EQ(ws_.current()->Known.D2Lamp, lsOn);
}

// The instrument record keeps the wavelength reached: the first dialog on this record knows none,
// and the second opens at 632.8 nm and says so.
TEST_F(EmulatorDialogTest, GotoLambdaOpensAtTheKnownWavelengthAndSaysWhatItDid) {
    makeReady();
    {
        TFormGotoLambda d(&ws_, ws_.current());
        EXPECT_EQ(d.currentText(), "Current wavelength: not known");
        d.waveEdit()->setValue(632.8);
        d.okClicked();
        // The instrument is at work: the dialog says so and takes no second OK.
        EXPECT_EQ(d.runningText(), "Going to 632.8 nm, please wait.......");
        EXPECT_FALSE(d.okButton()->isEnabled());
        ASSERT_TRUE(WaitFor([&] { return d.result() == QDialog::Accepted; })) << LastRecordedMessage().toStdString();
        EXPECT_EQ(d.resultText(), "Wavelength set to 632.8 nm.");
    }
    TFormGotoLambda again(&ws_, ws_.current());
    EXPECT_DOUBLE_EQ(again.waveEdit()->value(), 632.8);
    EXPECT_EQ(again.currentText(), "Current wavelength: 632.8 nm");
}

// The change-over value travels as tenths, 360 nm becoming 3600 in the emulator; it is also kept
// in the record and written to the program folder, so a new Workstation loaded from the same home
// folder reads 3600 again.
TEST_F(EmulatorDialogTest, ChangeoverOpensAtTheSettingTheProgramKnowsAndRemembersIt) {
    makeReady();
    {
        TFormLampChangoverWL d(&ws_, ws_.current());
        EXPECT_EQ(d.currentText(), "Current setting: not known");
        d.waveEdit()->setValue(360);
        d.okClicked();
        EXPECT_EQ(d.runningText(), "Setting the lamp change-over to 360.0 nm, please wait.......");
        ASSERT_TRUE(WaitFor([&] { return d.result() == QDialog::Accepted; })) << LastRecordedMessage().toStdString();
        EXPECT_EQ(d.resultText(), "Lamp change-over set to 360.0 nm.");
    }
    EXPECT_EQ(sim::Emulator::process().state().changeoverTenths, 3600);
    TFormLampChangoverWL again(&ws_, ws_.current());
    EXPECT_DOUBLE_EQ(again.waveEdit()->value(), 360.0);
    EXPECT_EQ(again.currentText(), "Current setting: 360.0 nm");

    // The instrument keeps the setting; so does the next start of the program.
    Workstation next;
    ASSERT_TRUE(next.load(tmp_.filePath("home")));
    ASSERT_TRUE(next.current());
    EXPECT_EQ(next.current()->Known.Changeover, 3600);
}

TEST_F(EmulatorDialogTest, DarkCurrentMeasuresOnItsOwnButtonAndOkCloses) {
    makeReady();
    // Every modal prompt the dialog opens is answered Accepted without being shown; the runner is
    // reset at the end of the test.
    SetDialogRunner([](QDialog&) { return int(QDialog::Accepted); });  // the black block is in
    TFormDarkcurrent d(&ws_, ws_.current());
    d.show();
    EXPECT_FALSE(d.measureButton()->isEnabled());  // "OFF" measures nothing
    d.onButton()->setChecked(true);
    d.waveEdit()->setValue(500);
    d.measureClicked();
    ASSERT_TRUE(WaitFor([&] { return !d.measuring() && d.run() == nullptr; })) << LastRecordedMessage().toStdString();
    const QStringList lines = d.memo()->toPlainText().split('\n');
    // Nine lines: the wavelength line plus one per gain, matching the eight entries of the dark
    // table.
    ASSERT_EQ(lines.size(), 9);  // the wavelength and the eight gains
    EXPECT_EQ(lines[0], "Wavelength: 500.0");
    EXPECT_TRUE(d.isVisible());  // measuring leaves the readings to be read
    EXPECT_EQ(Tables().DarkTable.size(), 8u);

    // OK closes, keeping the readings of this wavelength.
    d.okClicked();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Tables().DarkTable.size(), 8u);
    EXPECT_EQ(d.memo()->toPlainText().split('\n').size(), 9);

    // OK with "OFF" empties the table and closes.
    TFormDarkcurrent off(&ws_, ws_.current());
    // A new dialog starts on OFF, as the disabled measure button showed above, so OK here clears
    // the dark table.
    off.okClicked();
    EXPECT_EQ(off.result(), QDialog::Accepted);
    EXPECT_TRUE(Tables().DarkTable.empty());

    // OK with "ON" and no readings measures first and closes at the end.
    TFormDarkcurrent first(&ws_, ws_.current());
    first.show();
    first.onButton()->setChecked(true);
    first.okClicked();
    // With ON and no readings yet, OK starts a measurement instead of closing; the dialog accepts
    // only when that run ends.
    EXPECT_NE(first.result(), QDialog::Accepted);
    ASSERT_TRUE(WaitFor([&] { return first.result() == QDialog::Accepted; })) << LastRecordedMessage().toStdString();
    EXPECT_EQ(Tables().DarkTable.size(), 8u);

    // The language-file interface keeps its own text for the line.
    SetLanguageType(0);
    TFormDarkcurrent translated(&ws_, ws_.current());
    translated.show();
    translated.onButton()->setChecked(true);
    translated.measureClicked();
    ASSERT_TRUE(WaitFor([&] { return translated.run() == nullptr; })) << LastRecordedMessage().toStdString();
    // The Chinese line uses a full-width colon, so the line text comes from the language file
    // rather than from the English format.
    EXPECT_EQ(translated.memo()->toPlainText().split('\n').value(0), QStringLiteral("波长：500.0"));
    SetDialogRunner({});
}

// The cell correction shows its progress in the dialog, up to 100 % at
// the end of the run.
TEST_F(EmulatorDialogTest, CellCorrectionProgressReachesOneHundredPercent) {
    // Set before makeReady so the connection and every later exam use this emulator mode.
    ws_.setPortName("sim:timing=wire");
    makeReady();
    SetDialogRunner([](QDialog&) { return int(QDialog::Accepted); });  // each cell is moved by hand
    TFormCellEmendation d(&ws_, nullptr, ws_.current());
    d.show();
    d.onButton()->setChecked(true);
    // Starts from an empty wavelength list so exactly the three wavelengths added below are
    // corrected.
    d.clearClicked();
    for (double nm : {450.0, 550.0, 650.0}) {
        d.waveEdit()->setValue(nm);
        d.addClicked();
    }
    d.cellCountEdit()->setValue(3);
    d.okClicked();
    RunProgress* progress = d.progress();
    std::vector<int> seen;
    ASSERT_TRUE(WaitFor([&] {
        if (seen.empty() || seen.back() != progress->percent()) seen.push_back(progress->percent());
        // While the run is between 0 and 100 percent, the progress text must give the time left.
        if (progress->percent() > 0 && progress->percent() < 100) {
            EXPECT_TRUE(progress->text().contains("left"));
        }
        return d.result() == QDialog::Accepted;
    })) << LastRecordedMessage().toStdString();
    SetDialogRunner({});
    EXPECT_EQ(progress->percent(), 100);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    // At least five distinct percentages shows the bar moved during the run, not only at the start
    // and the end.
    EXPECT_GE(seen.size(), 5u);  // seen on the way, not only at the end
}

}  // namespace
}  // namespace absorbix

namespace absorbix {
namespace {

// The holder count 4 comes from UVDevice.ini, not from the profile's 8; OK with a new serial
// number changes the current record and sets it offline, so it has to be connected again.
TEST_F(EmulatorDialogTest, SettingsShowTheHolderFromTheDeviceFileAndTakeANewSerialNumber) {
    TFormSettings d(&ws_);
    EXPECT_EQ(d.cellHolderCount(), 4);
    EXPECT_FALSE(d.devicePageVisible());  // TypeID 70 has no holder choice
    EXPECT_EQ(d.serialEdit()->text(), "1234");
    EXPECT_GE(d.portCombo()->findText("sim"), 0);
    EXPECT_EQ(d.portName(), "sim");

    d.connectTestClicked();
    // Result state 2 is the one the connect test reaches on success, together with the recorded
    // success message.
    ASSERT_TRUE(WaitFor([&] { return d.resultMainState() == 2; })) << LastRecordedMessage().toStdString();
    EXPECT_EQ(LastRecordedMessage(), "Connect success!");

    d.serialEdit()->setText("777");
    d.okClicked();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(ws_.current()->SerialNo, 777);
    EXPECT_EQ(ws_.current()->status(), isOffline);
}

// Registering needs a serial number and an answer from the instrument; the same serial as the
// existing instrument is accepted and the list grows to two, the new entry at index 1 left
// connected.
TEST_F(EmulatorDialogTest, RegisterAddsTheInstrumentOnceItAnswers) {
    TFormInstrumentRegister d(&ws_);
    ASSERT_EQ(d.profileCombo()->currentText(), "Model Seventy");
    d.registerClicked();  // no serial number: nothing happens
    EXPECT_EQ(d.candidate(), nullptr);
    d.serialEdit()->setText("1234");
    d.registerClicked();
    ASSERT_TRUE(WaitFor([&] { return d.result() == QDialog::Accepted; })) << LastRecordedMessage().toStdString();
    EXPECT_EQ(LastRecordedMessage(), QStringLiteral("Rigister Success！"));
    EXPECT_EQ(ws_.instruments().Count(), 2);
    EXPECT_EQ(ws_.instruments().GetAt(1)->status(), isConnected);
}

}  // namespace
}  // namespace absorbix
