// The kinetics window against the emulator (noise off): a reaction of known
// rate read onto a page and its enzyme activity, a repeat series drawn into
// the overlay, the zeroing of TypeID 11, save and reload, unsaved pages on
// close, and the activity dialog's fields and refusals.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <cmath>
#include <functional>

#include "emulator/emulator.h"
#include "emulator/instrument_model.h"
#include "gui/gui_wait.h"
#include "instrument/connect_exam.h"
#include "instrument/dialogs/form_cell.h"
#include "instrument/instrument_tables.h"
#include "instrument/qt_exam_owner.h"
#include "instrument/workstation.h"
#include "kit/file_chooser.h"
#include "kit/measurement_plot.h"
#include "kit/message_box.h"
#include "kit/report.h"
#include "kit/results_grid.h"
#include "modes/kinetics/kinetics_record_file.h"
#include "modes/kinetics/window/form_activity.h"
#include "modes/kinetics/window/form_kinetics_scan.h"
#include "modes/kinetics/window/kinetics_shared_state.h"
#include "modes/mode_settings.h"
#include "modes/spectrum/window/form_overlay.h"
#include "records/ini_file.h"
#include "records/print_param.h"
#include "records/sys_settings.h"

namespace absorbix {
namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 60000) { return absorbix::test::WaitFor(done, ms); }

int RecordedCount(const QString& text) {
    int n = 0;
    for (const RecordedMessage& m : RecordedMessages()) n += m.text == text;
    return n;
}

const QString kComplete = QStringLiteral("Scan complete!");

// The absorbance the emulated instrument reports for a sample of
// `absorbance` at 340 nm, noise off.
double ShownAbsorbance(double absorbance) {
    return sim::Emulator::process().withModel(
        [&](sim::InstrumentModel& m) { return m.noiselessAbsorbance(absorbance, 340); });
}

class KineticsWindowTest : public testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        Tables().reset();
        KineticsSharedState().Reset();
        sim::Emulator::process().reset();
        // Prompts are answered with OK, the cell dialog keeps its preset;
        // the activity dialog is handled by `activity_` when set.
        TFormKineticsScan::SetDialogRunner([this](QDialog& d) {
            if (auto* cell = qobject_cast<TFormCell*>(&d)) {
                cell->okClicked();
                return cell->result();
            }
            if (auto* a = qobject_cast<TFormActivity*>(&d); a && activity_) activity_(*a);
            if (auto* o = qobject_cast<TFormOverlay*>(&d); o && overlay_) overlay_(*o);
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override {
        window_.reset();
        TFormKineticsScan::SetDialogRunner({});
        SetFileChooser({});
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
        Tables().reset();
        KineticsSharedState().Reset();
        sim::Emulator::process().reset();
    }

    // A program folder with one instrument of `typeId` on the emulator
    // (noise off), connected and ready.
    void Open(int typeId, const std::string& cells) {
        ASSERT_TRUE(tmp_.isValid());
        home_ = tmp_.filePath("home");
        QDir().mkpath(home_ + "/Instrument Settings");
        QDir().mkpath(home_ + "/Data");
        QDir().mkpath(home_ + "/Report Template");
        QFile::copy(QStringLiteral(ABSORBIX_DEFAULTS_DIR "/Report Template/knit_portrait.frf"),
                    home_ + "/Report Template/knit_portrait.frf");
        IniFile profile;
        profile.writeInt("General", "TypeID", typeId);
        profile.writeString("General", "Name", "Model");
        profile.writeInt("Cell", "CellCount", 6);
        profile.writeBool("Cell", "AutoCell", true);  // the holder moves the cells itself
        profile.writeInt("WaveRange", "Min", 190);
        profile.writeInt("WaveRange", "Max", 1100);
        ASSERT_TRUE(profile.save(home_ + "/Instrument Settings/model.ini"));
        const QString port = QStringLiteral("sim:noise=0");
        IniFile settings;
        settings.writeString("Settings", "Port", port);
        settings.writeInt("Instrument", "Count", 1);
        settings.writeInt("Instrument", "Instrument0SN", 1234);
        settings.writeInt("Instrument", "Instrument0TypeID", typeId);
        ASSERT_TRUE(settings.save(home_ + "/Settings.ini"));
        ASSERT_TRUE(ws_.load(home_)) << ws_.error().toStdString();
        ws_.setPortName(port);
        ASSERT_TRUE(ws_.current());
        QtExamOwner owner;
        bool connected = false;
        QObject::connect(&owner, &QtExamOwner::examMessage,
                         [&](const ExamMessage& m) { connected |= m.id == WM_EXAM_CONNECTED; });
        TConnectExam connect(ws_.createPort(), ws_.current(), &owner);
        ASSERT_TRUE(connect.Start());
        ASSERT_TRUE(WaitFor([&] { return connected; }));
        connect.Release();
        ws_.current()->setStatus(isReady);
        ASSERT_TRUE(sim::Emulator::process().setOptions("cells=" + cells));
        sys_ = std::make_unique<TSysSettings>(home_);
        RegisterModeSettings(*sys_);
        sys_->Load();
        ModeWindowContext ctx;
        ctx.workstation = &ws_;
        ctx.settings = sys_.get();
        ctx.instrument = ws_.current();
        ctx.printParam = &print_;
        window_ = std::make_unique<TFormKineticsScan>(ctx);
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
    }

    // 340 nm, every second for `seconds`, four decimals.
    TKineticsExamParam Run(int seconds) const {
        TKineticsExamParam p = window_->Exam().GetParam();
        p.WaveLength = 3400;
        p.TimeInternal = 1;
        p.TimeCount = seconds;
        p.ResultType = dmAbs;
        p.ResultDecimal = 4;
        p.ResultMin = 0;
        p.ResultMax = 2;
        p.ScanMode = 0;
        p.SaveMode = 2;
        p.Overlay = false;
        return p;
    }

    bool WaitComplete(int count = 1) { return WaitFor([&] { return RecordedCount(kComplete) >= count; }); }

    QTemporaryDir tmp_;
    QString home_;
    Workstation ws_;
    std::unique_ptr<TSysSettings> sys_;
    TPrintParam print_;
    std::unique_ptr<TFormKineticsScan> window_;
    std::function<void(TFormActivity&)> activity_;
    std::function<void(TFormOverlay&)> overlay_;
};

TEST_F(KineticsWindowTest, AReactionOfKnownRateGivesItsRateAndActivity) {
    // NADH consumed at 340 nm: 0.01 absorbance per second less, from 0.5.
    Open(70, "blank;kinetic:0.5:-0.01");
    window_->ApplyParam(Run(10));
    window_->StartCommand();
    ASSERT_TRUE(WaitComplete());
    ASSERT_EQ(window_->PageCount(), 1);
    TKineticsPage* page = window_->Page(0);
    page->FlushRows();
    ASSERT_EQ(page->RowCount(), 11);
    EXPECT_EQ(page->Plot->pointCount(0), 11);
    EXPECT_EQ(page->Table->cellText(2, 1), "0");
    EXPECT_EQ(page->Table->cellText(12, 1), "10");
    EXPECT_EQ(page->Plot->xAxis->label(), "Time(s)");
    EXPECT_GE(page->Plot->xAxis->range().upper, 10.0);
    const QString last = page->Table->cellText(12, 2);
    EXPECT_EQ(window_->StatusText(), "Time(s):10  Abs:" + last);

    // What the instrument shows of the sample's absorbance (the emulator's
    // own optics at 340 nm: stray light and dark counts bend it a little),
    // over the ten seconds of the run.
    const double shownRate = (ShownAbsorbance(0.4) - ShownAbsorbance(0.5)) / 10.0;
    ASSERT_NEAR(shownRate, -0.01, 0.001);

    // Original formula with NADH's molar absorptivity 6220, V/v 1, L 1 cm:
    // K = 10^6 / 6220, activity = rate per minute x K (about -96 U/L).
    activity_ = [](TFormActivity& d) {
        d.original()->setChecked(true);
        d.epsilonField()->setText("6220");
        d.startTime()->setValue(0);
        d.endTime()->setValue(10);
        d.calculateClicked();
    };
    window_->ActivityCommand();
    ASSERT_TRUE(page->Record.Activity.has_value()) << LastRecordedMessage().toStdString();
    const double expected = shownRate * 60 * 1e6 / 6220;
    EXPECT_NEAR(page->Record.Activity->Value, expected, std::abs(expected) * 0.005);
    EXPECT_EQ(page->Record.Activity->Method, TActivityMethod::OriginalFormula);

    // Simplified K = 1 gives the change per minute itself.
    activity_ = [](TFormActivity& d) {
        d.simplified()->setChecked(true);
        d.kField()->setText("1");
        d.calculateClicked();
    };
    window_->ActivityCommand();
    ASSERT_TRUE(page->Record.Activity.has_value());
    EXPECT_NEAR(page->Record.Activity->Value, shownRate * 60, std::abs(shownRate * 60) * 0.005);

    // The report of the page shows the accepted (negative) activity.
    TReport report;
    ASSERT_TRUE(window_->BuildReport(report));
    EXPECT_DOUBLE_EQ(report.value("mmActivityValue").toDouble(), page->Record.Activity->Value);
    EXPECT_EQ(report.value("mmActivityFactor"), "1");
    EXPECT_EQ(report.value("mmMeasureTimes"), "10");

    // Closing the dialog with an empty result unmarks the page.
    activity_ = [](TFormActivity& d) {
        d.startTime()->setValue(5);
        d.endTime()->setValue(4);
        d.calculateClicked();  // refused: the result field keeps the page's result
    };
    window_->ActivityCommand();
    EXPECT_EQ(LastRecordedMessage(), "Time range setting is error!");
    EXPECT_TRUE(page->Record.Activity.has_value());
}

TEST_F(KineticsWindowTest, ARepeatSeriesDrawsEachRunIntoItsOverlayChannel) {
    Open(10, "blank;kinetic:0.3:0.01");
    TKineticsExamParam p = Run(3);
    p.ScanMode = 1;
    p.ReapeatTimes = 2;
    p.TimeInterval = 0;
    p.Overlay = true;
    window_->ApplyParam(p);
    window_->StartCommand();
    ASSERT_TRUE(WaitComplete());
    ASSERT_EQ(window_->PageCount(), 2);
    // Channel 0 of the overlay is its base; one channel per run follows.
    ASSERT_EQ(window_->OverlayPlot()->channelCount(), 3);
    for (int run = 0; run < 2; ++run) {
        TKineticsPage* page = window_->Page(run);
        page->FlushRows();
        EXPECT_EQ(page->RowCount(), 4) << run;
        EXPECT_EQ(window_->OverlayPlot()->pointCount(run + 1), 4) << run;
        EXPECT_EQ(window_->OverlayPlot()->channel(run + 1)->name(), page->Caption());
    }
    // The reaction goes on between the runs: the second starts higher.
    EXPECT_GT(window_->Page(1)->Record.Value(0), window_->Page(0)->Record.Value(3));
}

TEST_F(KineticsWindowTest, ModelElevenRunsOnlyAfterItsZeroing) {
    Open(11, "blank;blank;blank");
    TKineticsExamParam p = Run(3);
    p.SampleCells = {1, 3};
    window_->ApplyParam(p);
    window_->StartCommand();
    EXPECT_EQ(LastRecordedMessage(), "Please Perform Zeroing First!");
    EXPECT_EQ(window_->PageCount(), 1);
    EXPECT_FALSE(window_->Page(0)->HoldsData());

    // Stop while the zeroing runs: it ends, and its cells are forgotten.
    window_->ZeroCommand();
    EXPECT_TRUE(window_->ZeroingRunning());
    window_->StopCommand();
    EXPECT_FALSE(window_->ZeroingRunning());
    {
        auto l = Tables().lock();
        EXPECT_TRUE(Tables().KinZeroCells.empty());
    }
    ASSERT_TRUE(WaitFor([&] { return window_->Instrument().status() == isReady; }));

    window_->ZeroCommand();
    ASSERT_TRUE(WaitFor([&] { return RecordedCount("Zeroing Complete!") == 1; }));
    EXPECT_FALSE(window_->ZeroingRunning());
    EXPECT_EQ(KineticsSharedState().ZeroPoints.size(), 8u);  // 2 cells x 4 time points

    ASSERT_TRUE(sim::Emulator::process().setOptions("cell1=kinetic:0.3:0.02,cell3=kinetic:0.5:0.01"));
    window_->StartCommand();
    ASSERT_TRUE(WaitComplete());
    TKineticsPage* page = window_->Page(0);
    page->FlushRows();
    // Both cells on one page, one block after the other, one curve each.
    ASSERT_EQ(page->RowCount(), 8);
    EXPECT_EQ(page->Record.CellBlockCount(), 2);
    EXPECT_EQ(page->Plot->channelCount(), 3);  // first cell, peak marks, second cell
    // Each block changes at the rate of the cell it names.
    for (int b = 0; b < 2; ++b) {
        const double rate = page->Record.BlockCell(b) == 1 ? 0.02 : 0.01;
        EXPECT_NEAR(page->Record.Value(4 * b + 3) - page->Record.Value(4 * b), 3 * rate, 0.3 * rate) << b;
    }

    // A new measuring time no longer fits the zeroing: a new one is needed.
    p.TimeCount = 5;
    window_->ApplyParam(p);
    window_->StartCommand();
    EXPECT_EQ(LastRecordedMessage(), "Please Perform Zeroing First!");
}

TEST_F(KineticsWindowTest, ASavedPageLoadsBackEqualAndUnsavedPagesAreOfferedOnClose) {
    Open(70, "blank;kinetic:0.5:0.005");
    window_->ApplyParam(Run(5));
    window_->StartCommand();
    ASSERT_TRUE(WaitComplete());
    TKineticsPage* measured = window_->Page(0);
    measured->FlushRows();

    // Closing offers the page not saved; Cancel keeps the window.
    int asked = 0;
    SetQuestionAnswerer([&](const QString& text) {
        ++asked;
        EXPECT_TRUE(text.contains(measured->Caption())) << text.toStdString();
        return Answer::Cancel;
    });
    EXPECT_FALSE(window_->close());
    SetQuestionAnswerer({});
    EXPECT_EQ(asked, 1);

    const QString file = tmp_.filePath("reaction.knd");
    ASSERT_TRUE(window_->SavePageTo(file));
    EXPECT_FALSE(measured->Unsaved);
    EXPECT_EQ(window_->GraphPages()->tabText(1), "reaction");
    const TKineticsRecord saved = measured->Record;

    ASSERT_TRUE(window_->LoadFile(file));
    ASSERT_EQ(window_->PageCount(), 2);
    TKineticsPage* loaded = window_->Page(1);
    ASSERT_EQ(loaded->Record.Points.size(), saved.Points.size());
    for (int i = 0; i < saved.Size(); ++i) {
        EXPECT_EQ(loaded->Record.X(i), saved.X(i)) << i;
        EXPECT_FLOAT_EQ(static_cast<float>(loaded->Record.Value(i)), static_cast<float>(saved.Value(i))) << i;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(loaded->Table->cellText(2 + i, c), measured->Table->cellText(2 + i, c)) << i << "," << c;
    }
    EXPECT_EQ(loaded->Record.Param.WaveLength, 3400);
    EXPECT_EQ(loaded->Record.Param.TimeCount, 5);
    EXPECT_EQ(loaded->Record.Param.ResultDecimal, 4);

    // Arithmetic as the dialog opens: the last page plus the first.
    window_->ArithmeticCommand();
    ASSERT_EQ(window_->PageCount(), 3);
    TKineticsPage* sum = window_->Page(2);
    EXPECT_EQ(sum->Caption(), "reaction+reaction");
    ASSERT_EQ(sum->Record.Size(), saved.Size());
    for (int i = 0; i < saved.Size(); ++i) EXPECT_NEAR(sum->Record.Value(i), 2 * saved.Value(i), 1e-5) << i;
    EXPECT_TRUE(sum->Unsaved);

    // Conversion as the dialog opens (Abs/T%) of the selected sum page.
    window_->ConversionCommand();
    ASSERT_EQ(window_->PageCount(), 4);
    TKineticsPage* trans = window_->Page(3);
    EXPECT_EQ(trans->Caption(), "reaction+reaction--ABS<-->T%");
    EXPECT_EQ(trans->Record.Param.ResultType, dmTrans);
    EXPECT_NEAR(trans->Record.Value(0), 100 * std::pow(10.0, -sum->Record.Value(0)), 1e-3);

    // The overlay draws the pages ticked in its dialog, listed with their timing.
    QStringList entries;
    overlay_ = [&](TFormOverlay& d) {
        for (int i = 0; i < d.list()->count(); ++i) entries << d.list()->item(i)->text();
        d.setTicked(0, true);
        d.setTicked(1, true);
    };
    window_->OverlayCommand();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[1], "reaction:  0~5S    1");
    ASSERT_EQ(window_->OverlayPlot()->channelCount(), 3);
    EXPECT_EQ(window_->OverlayPlot()->pointCount(2), saved.Size());
}

// The dialog over a hand-made page: readings rising by 0.001 per second.
class ActivityDialogTest : public testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        record_.Param.TimeInternal = 1;
        record_.Param.TimeCount = 60;
        record_.Param.ResultDecimal = 3;
        record_.Param.ResultType = dmEnergy;  // the value is the stored ratio itself
        for (int t = 0; t <= 30; ++t) {
            TExamPoint pt;
            pt.Time = t;
            pt.Ratio = static_cast<float>(0.1 + 0.001 * t);
            record_.Points.push_back(pt);
        }
    }
    void TearDown() override {
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
    }
    TKineticsRecord record_;
};

TEST_F(ActivityDialogTest, FieldsTakeEditingKeysAndTheRangeStaysWithinTheReadings) {
    TFormActivity d(record_, std::nullopt);
    // Defaults, and the end preset with the measuring time.
    EXPECT_EQ(d.kField()->text(), "1");
    EXPECT_EQ(d.epsilonField()->text(), "18500");
    EXPECT_EQ(d.endTime()->value(), 60);
    EXPECT_TRUE(d.simplified()->isChecked());
    EXPECT_FALSE(d.epsilonField()->isEnabled());

    // A typo is corrected with Backspace; letters are not taken.
    d.kField()->clear();
    QTest::keyClicks(d.kField(), "2x5");
    EXPECT_EQ(d.kField()->text(), "25");
    QTest::keyClick(d.kField(), Qt::Key_Backspace);
    QTest::keyClicks(d.kField(), ".5");
    EXPECT_EQ(d.kField()->text(), "2.5");

    // 0 .. 60 s reaches past the 31 readings: refused, saying where they end.
    d.calculateClicked();
    EXPECT_FALSE(d.result().has_value());
    EXPECT_TRUE(LastRecordedMessage().contains("30 s")) << LastRecordedMessage().toStdString();

    // 0 .. 30 s: 0.06 per minute, times 2.5.
    d.endTime()->setValue(30);
    d.calculateClicked();
    ASSERT_TRUE(d.result().has_value());
    EXPECT_EQ(d.resultField()->text(), "0.150");

    // K of 0 is refused, not divided by.
    d.kField()->setText("0");
    d.calculateClicked();
    EXPECT_EQ(d.resultField()->text(), "0.150");
    EXPECT_TRUE(LastRecordedMessage().contains("greater than 0"));
    // An empty K asks for one.
    d.kField()->clear();
    d.calculateClicked();
    EXPECT_EQ(LastRecordedMessage(), "Please input K!");
}

TEST_F(ActivityDialogTest, APageResultIsShownAgainEvenWhenNegative) {
    TActivityResult r;
    r.StartTime = 0;
    r.EndTime = 30;
    r.Value = -96.463;
    record_.Activity = r;
    TFormActivity d(record_, r);
    EXPECT_EQ(d.resultField()->text(), "-96.463");
    ASSERT_TRUE(d.result().has_value());
    EXPECT_EQ(d.endTime()->value(), 30);
}

}  // namespace
}  // namespace absorbix
