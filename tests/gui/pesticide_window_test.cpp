// The pesticide window against the emulator with noise off and its clock in
// the test's hand: a blank and six enzyme samples in the cell changer, read
// before and after the (shortened) countdown, give each sample's inhibition
// as the samples' own model has it; repeat cycles against their own blanks;
// Stop during the countdown; the Blank/Sample rules and their pages; the
// manual save; a damaged file leaves the page alone; the parameter dialog.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <atomic>
#include <cmath>
#include <chrono>
#include <functional>

#include "emulator/emulator.h"
#include "emulator/instrument_model.h"
#include "gui/gui_wait.h"
#include "instrument/connect_exam.h"
#include "instrument/instrument_tables.h"
#include "instrument/qt_exam_owner.h"
#include "instrument/workstation.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "kit/results_grid.h"
#include "modes/mode_settings.h"
#include "modes/pesticide/pesticide_record_file.h"
#include "modes/pesticide/window/form_pesticide.h"
#include "modes/pesticide/window/form_pesticide_param.h"
#include "records/ini_file.h"
#include "records/print_param.h"
#include "records/sys_settings.h"

namespace absorbix {
namespace {

using test::WaitFor;

double Expected(double absorbance, double nm) {
    return sim::Emulator::process().withModel(
        [&](sim::InstrumentModel& m) { return m.noiselessAbsorbance(absorbance, nm); });
}

bool Recorded(const QString& text) {
    for (const RecordedMessage& m : RecordedMessages())
        if (m.text == text) return true;
    return false;
}

class PesticideWindowTest : public testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        Tables().reset();
        sim::Emulator::process().reset();
        sim::Emulator::process().withModel([this](sim::InstrumentModel& m) {
            m.setClock([this] { return now.load(); });
            return 0;
        });
        TMeasurementWindow::SetDialogRunner([](QDialog&) { return int(QDialog::Accepted); });
    }
    void TearDown() override {
        window_.reset();
        // The instrument's own clock again: the test's goes with the test.
        sim::Emulator::process().withModel([](sim::InstrumentModel& m) {
            const auto born = std::chrono::steady_clock::now();
            m.setClock([born] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - born).count(); });
            return 0;
        });
        TMeasurementWindow::SetDialogRunner({});
        SetQuestionAnswerer({});
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
        Tables().reset();
        sim::Emulator::process().reset();
    }

    // A model 40 with eight places: 1 to 7 hold the blank and the samples,
    // 8 the reference.
    void Open() {
        ASSERT_TRUE(tmp_.isValid());
        home_ = tmp_.filePath("home");
        QDir().mkpath(home_ + "/Instrument Settings");
        IniFile profile;
        profile.writeInt("General", "TypeID", 40);
        profile.writeString("General", "Name", "Model");
        profile.writeInt("Cell", "AutoCell", 1);
        profile.writeInt("Cell", "CellCount", 8);
        profile.writeInt("Wave", "WaveType", 1);
        profile.writeInt("WaveRange", "Min", 190);
        profile.writeInt("WaveRange", "Max", 1100);
        ASSERT_TRUE(profile.save(home_ + "/Instrument Settings/model.ini"));
        const QString port = QStringLiteral("sim:noise=0,cellcount=8");
        IniFile settings;
        settings.writeString("Settings", "Port", port);
        settings.writeInt("Instrument", "Count", 1);
        settings.writeInt("Instrument", "Instrument0SN", 1234);
        settings.writeInt("Instrument", "Instrument0TypeID", 40);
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
        sys_ = std::make_unique<TSysSettings>(home_);
        RegisterModeSettings(*sys_);
        sys_->Load();
        ModeWindowContext ctx;
        ctx.workstation = &ws_;
        ctx.settings = sys_.get();
        ctx.instrument = ws_.current();
        ctx.printParam = &print_;
        window_ = std::make_unique<TFormPesticide>(ctx);
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
        window_->SetReactionSeconds(1);
        TPesticideParam p = window_->Exam().GetParam();
        p.ResultDecimal = 4;
        window_->ApplyParam(p);
    }

    // Starts a cycle (or a series of `cycles`); the instrument's clock moves
    // on `reaction` seconds whenever a countdown begins. Waits until the
    // window has handled the end of every phase; `onDone` sees each.
    bool MeasureCycle(int cycles = 1, double reaction = 180, std::function<void(int)> onDone = {}) {
        int done = 0;
        bool moved = false;
        const auto c = QObject::connect(window_.get(), &TMeasurementWindow::messageHandled, [&](uint32_t id) {
            if (id != WM_EXAM_DONE) return;
            ++done;
            if (onDone) onDone(done);
        });
        window_->StartCommand();
        const bool ended = WaitFor(
            [&] {
                if (window_->CountdownRunning() && !moved) now = now.load() + reaction;
                moved = window_->CountdownRunning();
                return done >= 2 * cycles && !window_->CountdownRunning() &&
                       window_->Exam().ExamState != esRunning && !window_->RepeatWaiting();
            },
            30000);
        QObject::disconnect(c);
        return ended;
    }

    QString Cell(int row, int column) const { return window_->Grid(window_->CurrentPage())->cellText(row, column); }

    std::atomic<double> now{0.0};
    QTemporaryDir tmp_;
    QString home_;
    Workstation ws_;
    std::unique_ptr<TSysSettings> sys_;
    TPrintParam print_;
    std::unique_ptr<TFormPesticide> window_;
};

const double kInhibition[] = {0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0};

std::string EnzymeCells() {
    std::string cells = "cells=";
    for (double i : kInhibition) cells += "enzyme:0.2:0.002:" + std::to_string(i) + ";";
    cells.pop_back();
    return cells;
}

TEST_F(PesticideWindowTest, ACycleGivesEverySampleItsInhibition) {
    ASSERT_TRUE(sim::Emulator::process().setOptions(EnzymeCells()));
    Open();
    EXPECT_EQ(Cell(0, 4), "R%");
    ASSERT_TRUE(MeasureCycle());
    EXPECT_EQ(window_->CountdownText(), "0");
    EXPECT_EQ(Cell(1, 4), "Blank");
    EXPECT_EQ(Cell(1, 1), "1");
    const double b0 = Expected(0.2, 410), b1 = Expected(0.2 + 0.36, 410);
    EXPECT_NEAR(Cell(1, 2).toDouble(), b0, 1e-4);
    EXPECT_NEAR(Cell(1, 3).toDouble(), b1, 1e-4);
    for (int i = 1; i < 7; ++i) {
        const int row = 1 + i;
        EXPECT_EQ(Cell(row, 0), QString::number(i + 1));
        EXPECT_EQ(Cell(row, 1), QString::number(i + 1)) << "the cell of the sample";
        const double s0 = Expected(0.2, 410), s1 = Expected(0.2 + 0.36 * (1 - kInhibition[i]), 410);
        const double model = 100 * ((b1 - b0) - (s1 - s0)) / (b1 - b0);
        EXPECT_NEAR(Cell(row, 4).toDouble(), model, 2e-4) << i;
        // Within 1 % of the known inhibition (in percent).
        EXPECT_NEAR(Cell(row, 4).toDouble(), 100 * kInhibition[i], std::max(1.0, kInhibition[i])) << i;
    }
    EXPECT_EQ(Cell(8, 0), "");

    // "Abs<---->T%" shows the readings as transmittance; the rates stay.
    const QString rate = Cell(4, 4);
    window_->ToggleTransmittanceCommand();
    EXPECT_EQ(Cell(0, 2), "Zero(T%)");
    EXPECT_NEAR(Cell(1, 3).toDouble(), 100 * std::pow(10.0, -b1), 1e-3);
    EXPECT_EQ(Cell(4, 4), rate);
}

// A repeat series measures a new blank in every cycle and each cycle's
// samples use their own cycle's blank (here the second blank reacts twice
// as fast); the series ends with the averages row and each run is saved.
TEST_F(PesticideWindowTest, ARepeatSeriesUsesEachCyclesOwnBlankThenAveragesAndSaves) {
    ASSERT_TRUE(sim::Emulator::process().setOptions(EnzymeCells()));
    Open();
    TPesticideParam p = window_->Exam().GetParam();
    p.ScanMode = 1;
    p.ReapeatTimes = 2;
    p.TimeInterval = 0;
    p.DoAverage = true;
    p.SaveMode = 0;
    p.PesticideFileName = tmp_.filePath("series.ptd");
    window_->ApplyParam(p);
    ASSERT_TRUE(MeasureCycle(2, 180, [](int done) {
        // The first cycle is over: a faster blank goes in for the second.
        if (done == 2) sim::Emulator::process().setOptions("cell1=enzyme:0.2:0.004:0");
    }));
    EXPECT_EQ(window_->PageCount(), 1);
    // Cycle 2 runs from 180 s to 360 s after the samples were placed; its
    // blank was placed at 180 s.
    const double b0 = Expected(0.2, 410), b1 = Expected(0.2 + 0.72, 410);
    EXPECT_EQ(Cell(8, 4), "Blank");
    double sum = 0;
    int rates = 0;
    for (int r = 1; r <= 14; ++r)
        if (Cell(r, 4) != "Blank") sum += Cell(r, 4).toDouble(), ++rates;
    for (int i = 1; i < 7; ++i) {
        const double s0 = Expected(0.2 + 0.36 * (1 - kInhibition[i]), 410);
        const double s1 = Expected(0.2 + 0.72 * (1 - kInhibition[i]), 410);
        EXPECT_NEAR(Cell(8 + i, 4).toDouble(), 100 * ((b1 - b0) - (s1 - s0)) / (b1 - b0), 2e-4) << i;
    }
    EXPECT_EQ(Cell(15, 0), "Avg");
    EXPECT_NEAR(Cell(15, 4).toDouble(), sum / rates, 2e-4);
    // The automatic save holds both cycles.
    const TPesticideRecord saved = LoadPesticideRecord(p.PesticideFileName);
    EXPECT_EQ(saved.Points.size(), 28u);
}

// A second cycle with "Sample" reuses the page's blank; the repeat answer
// "No" to "Continue to measure blank?" switches to "Sample".
TEST_F(PesticideWindowTest, ASecondCycleReusesTheBlankWhenTheUserSaysNo) {
    ASSERT_TRUE(sim::Emulator::process().setOptions(EnzymeCells()));
    Open();
    ASSERT_TRUE(MeasureCycle());
    SetQuestionAnswerer([](const QString&) { return Answer::No; });
    // New samples placed at the instrument's time 1000.
    now = 1000;
    ASSERT_TRUE(sim::Emulator::process().setOptions("cell1=enzyme:0.2:0.002:0.4"));
    ASSERT_TRUE(MeasureCycle());
    EXPECT_FALSE(window_->BlankChosen());
    EXPECT_EQ(window_->PageCount(), 1);
    // Row 8 is cell 1 of the second cycle, a sample now, against the
    // first cycle's blank.
    EXPECT_EQ(Cell(8, 1), "1");
    const double b0 = Expected(0.2, 410), b1 = Expected(0.56, 410);
    const double s0 = Expected(0.2, 410), s1 = Expected(0.2 + 0.36 * 0.6, 410);
    EXPECT_NEAR(Cell(8, 4).toDouble(), 100 * ((b1 - b0) - (s1 - s0)) / (b1 - b0), 2e-4);
}

// "Yes" to measuring a new blank starts a new page with a new reference.
TEST_F(PesticideWindowTest, ANewBlankGoesOnANewPage) {
    ASSERT_TRUE(sim::Emulator::process().setOptions(EnzymeCells()));
    Open();
    ASSERT_TRUE(MeasureCycle());
    SetQuestionAnswerer([](const QString&) { return Answer::Yes; });
    ASSERT_TRUE(MeasureCycle());
    EXPECT_TRUE(window_->BlankChosen());
    ASSERT_EQ(window_->PageCount(), 2);
    EXPECT_EQ(window_->CurrentPage(), 1);
    EXPECT_EQ(window_->Record(0).Points.size(), 14u);
    EXPECT_EQ(window_->Record(1).Points.size(), 14u);
    EXPECT_EQ(Cell(1, 4), "Blank");
    EXPECT_EQ(Cell(8, 0), "");
    // The run started over with a reference of its own: it holds only the
    // new page's readings.
    EXPECT_EQ(window_->Exam().WaveData().Points.size(), 14u);
}

// "Manual": the cycle's end asks; "No" leaves the page unsaved.
TEST_F(PesticideWindowTest, AManualSaveAnsweredNoLeavesThePageUnsaved) {
    ASSERT_TRUE(sim::Emulator::process().setOptions(EnzymeCells()));
    Open();
    TPesticideParam p = window_->Exam().GetParam();
    p.SaveMode = 1;
    p.PesticideFileName = tmp_.filePath("manual.ptd");
    window_->ApplyParam(p);
    QStringList asked;
    SetQuestionAnswerer([&](const QString& text) {
        asked << text;
        return Answer::No;
    });
    ASSERT_TRUE(MeasureCycle());
    EXPECT_EQ(asked, QStringList{"Save the current data?"});
    EXPECT_FALSE(QFile::exists(p.PesticideFileName));
    EXPECT_EQ(window_->Record(0).Points.size(), 14u);
}

TEST_F(PesticideWindowTest, StopDuringTheCountdownLeavesTheEndPhaseUnmeasured) {
    ASSERT_TRUE(sim::Emulator::process().setOptions(EnzymeCells()));
    Open();
    window_->SetReactionSeconds(600);
    window_->StartCommand();
    ASSERT_TRUE(WaitFor([&] { return window_->CountdownRunning(); }, 30000));
    // While it counts down the window answers, and Start is refused.
    ASSERT_TRUE(WaitFor([&] { return window_->Countdown() < 600; }, 5000));
    window_->StartCommand();
    EXPECT_TRUE(Recorded(MessageText(kMsgRunning)));
    window_->StopCommand();
    EXPECT_FALSE(window_->CountdownRunning());
    EXPECT_EQ(window_->CountdownText(), "600");
    EXPECT_FALSE(WaitFor([&] { return window_->Exam().ExamState == esRunning; }, 1500));
    EXPECT_NE(Cell(7, 2), "");
    EXPECT_EQ(Cell(7, 3), "");
    EXPECT_EQ(Cell(7, 4), "");
    // The next cycle goes on a page of its own.
    window_->SetReactionSeconds(1);
    ASSERT_TRUE(MeasureCycle());
    EXPECT_EQ(window_->PageCount(), 2);
    EXPECT_EQ(Cell(1, 4), "Blank");
}

TEST_F(PesticideWindowTest, SampleBeforeAnyBlankIsRefused) {
    Open();
    window_->ChooseBlank(false);
    window_->StartCommand();
    EXPECT_TRUE(Recorded(QStringLiteral("Blank/Sample Select is Error!")));
    EXPECT_NE(window_->Exam().ExamState, esRunning);
    EXPECT_TRUE(window_->Record(0).Points.empty());
}

TEST_F(PesticideWindowTest, ADamagedFileLeavesThePageAlone) {
    ASSERT_TRUE(sim::Emulator::process().setOptions(EnzymeCells()));
    Open();
    ASSERT_TRUE(MeasureCycle());
    const QString saved = tmp_.filePath("cycle.ptd");
    ASSERT_TRUE(window_->SavePageTo(saved));
    const TPesticideRecord before = window_->Record(0);
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    f.close();
    bytes.chop(3);
    const QString damaged = tmp_.filePath("damaged.ptd");
    QFile d(damaged);
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write(bytes);
    d.close();
    for (const QString& name : {damaged, tmp_.filePath("missing.ptd")}) {
        EXPECT_FALSE(window_->LoadFile(name));
        EXPECT_EQ(window_->PageCount(), 1);
        EXPECT_EQ(window_->Record(0), before);
    }
    // The saved page reads back to the same table on a page of its own.
    const QString rate = Cell(4, 4);
    ASSERT_TRUE(window_->LoadFile(saved));
    EXPECT_EQ(window_->PageCount(), 2);
    EXPECT_EQ(window_->CurrentPage(), 1);
    EXPECT_EQ(Cell(1, 4), "Blank");
    EXPECT_EQ(Cell(4, 4), rate);

    // A "Sample" cycle measured onto the loaded page uses the loaded blank.
    window_->ChooseBlank(false);
    ASSERT_TRUE(MeasureCycle());
    EXPECT_EQ(window_->PageCount(), 2);
    EXPECT_EQ(Cell(1, 4), "Blank");
    EXPECT_EQ(Cell(4, 4), rate);
    EXPECT_EQ(Cell(8, 1), "1");
    bool ok = false;
    Cell(9, 4).toDouble(&ok);
    EXPECT_TRUE(ok) << Cell(9, 4).toStdString();
}

// The dialog stores the typed wavelength in tenths and refuses what is no
// number in the instrument's range, and an automatic save without a file.
TEST(PesticideParamDialog, ChecksTheWavelengthAndTheSavePath) {
    SetMessageBoxRecording(true);
    ClearRecordedMessages();
    TInstrumentTypeParameter profile;
    profile.WaveMin = 190;
    profile.WaveMax = 1100;
    TPesticideParam p;
    p.PesticideFileName = QStringLiteral("/tmp/p.ptd");
    const struct {
        const char* wave;
        const char* file;
        bool autoSave;
        bool accepted;
        int32_t stored;
    } cases[] = {
        {"410", "/tmp/p.ptd", true, true, 4100},
        {"412.5", "", false, true, 4125},
        {"41O", "/tmp/p.ptd", false, false, 0},
        {"1200", "/tmp/p.ptd", false, false, 0},
        {"410", "  ", true, false, 0},
    };
    for (const auto& c : cases) {
        TFormPesticideParam dlg(profile, p);
        dlg.findChild<QLineEdit*>(QStringLiteral("edtWave"))->setText(QString::fromLatin1(c.wave));
        dlg.findChild<QLineEdit*>(QStringLiteral("edtDataFile"))->setText(QString::fromLatin1(c.file));
        dlg.findChild<QRadioButton*>(c.autoSave ? QStringLiteral("rbAutoSave") : QStringLiteral("rbNotSave"))
            ->setChecked(true);
        EXPECT_EQ(dlg.acceptParam(), c.accepted) << c.wave << " " << c.file;
        if (c.accepted) {
            EXPECT_EQ(dlg.param().Wavelength, c.stored) << c.wave;
            EXPECT_EQ(dlg.param().SaveMode, c.autoSave ? 0 : 2);
        }
    }
    EXPECT_TRUE(Recorded(QStringLiteral("Save Path Error!")));
    ClearRecordedMessages();
    SetMessageBoxRecording(false);
}

// OK places the reference by the model: beyond the holder (11), in its last
// place (40), else place 1 with the sample in place 2.
TEST(PesticideParamDialog, PlacesTheReferenceByTheModel) {
    const struct {
        int16_t typeId;
        uint16_t refer, first;
    } cases[] = {{11, 9, 4}, {40, 8, 4}, {70, 1, 2}, {10, 1, 2}};
    for (const auto& c : cases) {
        TInstrumentTypeParameter profile;
        profile.TypeID = c.typeId;
        profile.CellCount = 8;
        profile.WaveMin = 190;
        profile.WaveMax = 1100;
        TPesticideParam p;
        p.ReferCellNo = 5;
        p.FirstSampleCell = 4;
        TFormPesticideParam dlg(profile, p);
        ASSERT_TRUE(dlg.acceptParam()) << c.typeId;
        EXPECT_EQ(dlg.param().ReferCellNo, c.refer) << c.typeId;
        EXPECT_EQ(dlg.param().FirstSampleCell, c.first) << c.typeId;
    }
}

}  // namespace
}  // namespace absorbix
