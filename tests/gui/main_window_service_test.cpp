// The main window around the service operations on the emulator: the boxes
// of the initialization stay where the user can answer them, and the
// status pane tells the current wavelength and lamps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "emulator/emulator.h"
#include "gui/gui_wait.h"
#include "kit/dialog_runner.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "records/ini_file.h"
#include "shell/dialogs/form_goto_lambda.h"
#include "shell/dialogs/form_show_self_test.h"
#include "shell/instrument_status_pane.h"
#include "shell/main_window.h"

namespace absorbix {
using absorbix::test::WaitFor;

namespace {

class MainWindowServiceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        home_ = tmp_.filePath("home");
        QDir().mkpath(home_ + "/Instrument Settings");
        sim::Emulator::process().reset();
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
    }
    void TearDown() override {
        window_.reset();
        SetDialogRunner({});
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
        SetLanguageType(1);
    }

    TFormMain& open(int typeId, const QString& port = QStringLiteral("sim")) {
        IniFile profile;
        profile.writeInt("General", "TypeID", typeId);
        profile.writeString("General", "Name", "Model");
        profile.writeInt("Cell", "CellCount", 8);
        profile.writeInt("WaveRange", "Min", 190);
        profile.writeInt("WaveRange", "Max", 1100);
        EXPECT_TRUE(profile.save(home_ + "/Instrument Settings/model.ini"));
        IniFile settings;
        settings.writeInt("Language", "LanguageType", 1);
        settings.writeInt("Instrument", "Count", 1);
        settings.writeInt("Instrument", "Instrument0SN", 12345678);
        settings.writeInt("Instrument", "Instrument0TypeID", typeId);
        EXPECT_TRUE(settings.save(home_ + "/Settings.ini"));
        TFormMain::Options o;
        o.home = home_;
        o.port = port;
        window_ = std::make_unique<TFormMain>(o);
        window_->show();
        QApplication::processEvents();
        return *window_;
    }

    void connectAndInitialize() {
        window_->Connect();
        ASSERT_TRUE(WaitFor([&] { return !window_->runActive(); }));
        window_->Initialization();
        ASSERT_TRUE(WaitFor([&] { return !window_->runActive(); }));
        ASSERT_EQ(window_->workstation().current()->status(), isReady) << LastRecordedMessage().toStdString();
    }

    QTemporaryDir tmp_;
    QString home_;
    std::unique_ptr<TFormMain> window_;
};

// What a user sees of the boxes while one of them waits: the box that takes
// the input is active, sits over the result dialog (whose transient child it
// is), and no window is kept above everything else.
struct BoxCheck {
    QString text;
    bool active = false;
    bool overResults = false;
    bool noneAboveAll = true;
};

BoxCheck CheckBox(QMessageBox* box) {
    BoxCheck c;
    c.text = box->text();
    c.active = QApplication::activeWindow() == box;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (top->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) c.noneAboveAll = false;
        if (auto* results = qobject_cast<TFormShowSelfTest*>(top))
            c.overResults = box->windowHandle() && box->windowHandle()->transientParent() == results->windowHandle();
    }
    return c;
}

// Answers every real message box as a user would, after looking at it.
class BoxAnswerer {
public:
    BoxAnswerer() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            // Let the results that are still arriving come in first.
            if (++looks_ % 5 != 0) return;
            seen.push_back(CheckBox(box));
            box->button(QMessageBox::Ok)->click();
        });
        timer_.start(5);
    }
    std::vector<BoxCheck> seen;

private:
    QTimer timer_;
    int looks_ = 0;
};

TEST_F(MainWindowServiceTest, InitializationBoxesAreAnsweredAboveTheResultDialog) {
    const struct {
        const char* port;
        const char* box;
    } cases[] = {{"sim", "Initialization success!"}, {"sim:fail=0;2", "Initialization failure!"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        sim::Emulator::process().reset();
        TFormMain& w = open(40, QString::fromLatin1(c.port));
        w.Connect();
        ASSERT_TRUE(WaitFor([&] { return !w.runActive(); }));
        SetMessageBoxRecording(false);
        BoxAnswerer answerer;
        w.Initialization();
        ASSERT_TRUE(WaitFor([&] { return !w.runActive() && !QApplication::activeModalWidget(); }));
        SetMessageBoxRecording(true);
        ASSERT_EQ(answerer.seen.size(), 1u);
        const BoxCheck& seen = answerer.seen[0];
        EXPECT_EQ(seen.text, c.box);
        EXPECT_TRUE(seen.active);
        EXPECT_TRUE(seen.overResults);
        EXPECT_TRUE(seen.noneAboveAll);

        // Once the box is answered, the result dialog takes the input: its
        // OK closes it.
        auto* results = w.findChild<TFormShowSelfTest*>();
        ASSERT_NE(results, nullptr);
        ASSERT_TRUE(results->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        results->findChild<QPushButton*>("btnOK")->click();
        EXPECT_FALSE(results->isVisible());
        window_.reset();
    }
}

TEST_F(MainWindowServiceTest, StatusPaneTellsWavelengthAndLampsAndClearsWithoutALink) {
    TFormMain& w = open(40);
    TInstrumentStatusPane* pane = w.statusPane();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->waveText(), "WL: —");
    EXPECT_EQ(pane->d2Text(), "D2: —");

    // The initialization asks where the drive stands (the emulator parks it
    // at 500.0 nm) and finds both lamps lit.
    connectAndInitialize();
    pane->refresh();
    EXPECT_EQ(pane->waveText(), "WL: 500.0 nm");
    EXPECT_EQ(pane->d2Text(), "D2: On");
    EXPECT_EQ(pane->wText(), "W: On");
    EXPECT_EQ(pane->changeoverText(), "Changeover: —");

    // Go to a wavelength from the menu: the pane and the status line follow.
    SetDialogRunner([](QDialog& d) {
        auto& go = dynamic_cast<TFormGotoLambda&>(d);
        go.waveEdit()->setValue(546.1);
        go.okClicked();
        // Until the run ends well, or ends otherwise and gives OK back.
        WaitFor([&] { return go.result() == QDialog::Accepted || go.okButton()->isEnabled(); });
        return go.result();
    });
    w.GotoLambda();
    EXPECT_EQ(pane->waveText(), "WL: 546.1 nm");
    EXPECT_EQ(w.statusBar()->currentMessage(), "Wavelength set to 546.1 nm.");
    EXPECT_EQ(w.workstation().current()->status(), isReady);

    // A lost link: nothing shown is sure any more.
    w.workstation().setPortName(QStringLiteral("sim:hangup=1"));
    w.GotoLambda();
    EXPECT_EQ(w.workstation().current()->status(), isOffline);
    pane->refresh();
    EXPECT_EQ(pane->waveText(), "WL: —");
    EXPECT_EQ(pane->d2Text(), "D2: —");
    EXPECT_EQ(pane->wText(), "W: —");
}

}  // namespace
}  // namespace absorbix
