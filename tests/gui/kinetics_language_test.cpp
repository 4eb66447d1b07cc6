// The kinetics window, its parameter dialog and its activity dialog in both
// interfaces: with the shipped language file (LanguageType 0) the captions
// come from its sections and the texts set at run time (memo, time axis,
// table header) are Chinese; with the built-in English nothing changes.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "gui/gui_wait.h"
#include "instrument/instrument_tables.h"
#include "instrument/korvel_binding.h"
#include "instrument/workstation.h"
#include "kit/language_file.h"
#include "kit/measurement_plot.h"
#include "kit/message_box.h"
#include "kit/results_grid.h"
#include "modes/kinetics/window/form_activity.h"
#include "modes/kinetics/window/form_kinetics_param.h"
#include "modes/kinetics/window/form_kinetics_scan.h"
#include "modes/kinetics/window/kinetics_shared_state.h"
#include "modes/mode_settings.h"
#include "records/ini_file.h"
#include "records/print_param.h"
#include "records/program_folder.h"
#include "records/sys_settings.h"

namespace absorbix {
using absorbix::test::Pump;

namespace {

// Opens the kinetics window, its parameter dialog and its activity dialog twice, once in each
// interface. A test sets the language type in a prepared home's Settings.ini, then rebuilds the
// workstation and the window, so every caption is looked up afresh. The parameter dialog is never
// run for real: a dialog runner reads its title and a label and then rejects it. The activity
// dialog is built directly on a page opened at run time. Language state, tables and kinetics
// shared state are reset on both sides of each test, so neither interface leaks into other tests.
class KineticsLanguageTest : public testing::Test {
protected:
    void SetUp() override {
        // Sets the library-directory variable, read through KorvelBinding, before any window is
        // built in open().
        setenv(KorvelBinding::kLibDirVariable, ABSORBIX_LIB_DIR, 1);
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        Tables().reset();
        KineticsSharedState().Reset();
        ASSERT_TRUE(tmp_.isValid());
        home_ = tmp_.filePath("home");
        QString error;
        // ProgramFolder::Prepare fills the home, including the Settings.ini that open() loads and
        // edits.
        ASSERT_TRUE(ProgramFolder::Prepare(home_, &error)) << error.toStdString();
    }
    void TearDown() override {
        w_.reset();
        TFormKineticsScan::SetDialogRunner({});
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
        Tables().reset();
        KineticsSharedState().Reset();
        // Closing the language file and returning to type 1 leaves the built-in English for the
        // tests that follow.
        CloseLanguageFile();
        SetLanguageType(1);
    }

    void open(int languageType) {
        w_.reset();
        // The shared kinetics state is reset along with the window, so the second case starts like
        // the first.
        KineticsSharedState().Reset();
        IniFile settings;
        ASSERT_TRUE(settings.load(home_ + "/Settings.ini"));
        settings.writeInt("Language", "LanguageType", languageType);
        ASSERT_TRUE(settings.save(home_ + "/Settings.ini"));
        SetLanguageType(languageType);
        // The language file is opened from the prepared home after the type is set, and before any
        // window text is made.
        OpenLanguageFile(home_);
        ws_ = std::make_unique<Workstation>();
        ASSERT_TRUE(ws_->load(home_)) << ws_->error().toStdString();
        ASSERT_TRUE(ws_->current());
        ws_->current()->setStatus(isReady);
        sys_ = std::make_unique<TSysSettings>(home_);
        RegisterModeSettings(*sys_);
        sys_->Load();
        ModeWindowContext ctx;
        ctx.workstation = ws_.get();
        ctx.settings = sys_.get();
        ctx.instrument = ws_->current();
        ctx.printParam = &print_;
        w_ = std::make_unique<TFormKineticsScan>(ctx);
        w_->setAttribute(Qt::WA_DeleteOnClose, false);
        w_->show();
        Pump();
    }

    QTemporaryDir tmp_;
    QString home_;
    std::unique_ptr<Workstation> ws_;
    std::unique_ptr<TSysSettings> sys_;
    TPrintParam print_;
    std::unique_ptr<TFormKineticsScan> w_;
};

TEST_F(KineticsLanguageTest, WindowAndDialogsShowTheTextsOfTheChosenInterface) {
    struct Case {
        int languageType;
        const char *title, *activity, *axis, *memoLine, *paramTitle, *measureTime, *activityTitle, *calculate,
            *close;
    };
    // The memo line and the dialog's label are listed apart because, in the language-file case,
    // their expected texts differ in the colon.
    const Case cases[] = {
        {1, "Kinetics Scan", "Activity", "Time(s)", "Measure Time(s):", "Kinetics Parameter", "Measure Time(s):",
         "Activity Calculate", "Calculate", "Close"},
        {0, "动力学", "酶活力", "时间(s)", "测量时间(s):", "动力学参数", "测量时间(s)：", "酶活力计算", "计算", "关闭"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.languageType);
        open(c.languageType);
        // A failed ASSERT inside open() only leaves open(), so the test stops here instead of
        // using a missing window.
        if (HasFatalFailure()) return;
        const auto u = [](const char* s) { return QString::fromUtf8(s); };
        EXPECT_EQ(w_->windowTitle(), u(c.title));
        EXPECT_EQ(w_->Action("actActivity")->text(), u(c.activity));
        EXPECT_EQ(w_->OverlayPlot()->xAxis->label(), u(c.axis));
        EXPECT_TRUE(w_->MemoText().contains(u(c.memoLine))) << w_->MemoText().toStdString();
        // A page opened at run time: its x axis and the time column's header.
        TKineticsPage* page = w_->OpenPage();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->Plot->xAxis->label(), u(c.axis));
        EXPECT_EQ(page->Table->cellText(1, 1), u(c.axis));

        QString paramTitle, measureTime;
        // The runner keeps the dialog's title and label text, then rejects it, so ParamCommand
        // changes no parameters.
        TFormKineticsScan::SetDialogRunner([&](QDialog& d) {
            if (qobject_cast<TFormKineticsParam*>(&d)) {
                d.show();
                paramTitle = d.windowTitle();
                measureTime = d.findChild<QLabel*>("lblMeasureTime")->text();
            }
            return int(QDialog::Rejected);
        });
        w_->ParamCommand();
        EXPECT_EQ(paramTitle, u(c.paramTitle));
        EXPECT_EQ(measureTime, u(c.measureTime));

        // The activity dialog is built directly on the new page's record, and applyLanguageNow
        // sets its texts before they are read.
        TFormActivity activity(page->Record, std::nullopt);
        activity.applyLanguageNow();
        EXPECT_EQ(activity.windowTitle(), u(c.activityTitle));
        EXPECT_EQ(activity.findChild<QPushButton*>("btnCalculate")->text(), u(c.calculate));
        EXPECT_EQ(activity.findChild<QPushButton*>("btnClose")->text(), u(c.close));
        // The runner is cleared before the next case installs its own.
        TFormKineticsScan::SetDialogRunner({});
    }
}

}  // namespace
}  // namespace absorbix
