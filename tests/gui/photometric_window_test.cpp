// The photometric window against the emulator with noise off: the table of
// a flat sample and of a dye series against the samples' own absorbances,
// a repeat series with its average row and automatic save, the zeroing of
// a model with a zero set per cell and the refusal of a zero set taken at
// other wavelengths; the parameter dialog's checks.
#include <gtest/gtest.h>

#include "kit/run_progress.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "emulator/dye_sample.h"
#include "emulator/emulator.h"
#include "gui/gui_wait.h"
#include "instrument/connect_exam.h"
#include "instrument/dialogs/form_cell.h"
#include "instrument/instrument_tables.h"
#include "instrument/qt_exam_owner.h"
#include "instrument/workstation.h"
#include "kit/message_box.h"
#include "kit/results_grid.h"
#include "modes/mode_settings.h"
#include "modes/photometric/photometric_record_file.h"
#include "modes/photometric/window/form_photometric_param.h"
#include "modes/photometric/window/form_photometric_scan.h"
#include "records/ini_file.h"
#include "records/print_param.h"
#include "records/sys_settings.h"

namespace absorbix {
namespace {

using test::WaitFor;

// Runs the emulator's instrument model on a sample absorbance at a wavelength in nm and returns
// what the instrument should read with noise off. Tests compare grid values with this, not with
// the sample's own absorbance, so the model's response is part of every expectation.
double Expected(double absorbance, double nm) {
    return sim::Emulator::process().withModel(
        [&](sim::InstrumentModel& m) { return m.noiselessAbsorbance(absorbance, nm); });
}

// True only if some message recorded since the last clear has exactly this text; a longer message
// that merely starts with it does not count, which is why the dialog test checks a prefix with
// LastRecordedMessage().startsWith.
bool Recorded(const QString& text) {
    for (const RecordedMessage& m : RecordedMessages())
        if (m.text == text) return true;
    return false;
}

// Every test starts from reset instrument tables and a reset emulator, and message boxes are
// recorded instead of shown, so a refusal appears as a recorded text rather than a box waiting for
// a click.
class PhotometricWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // Recording is switched on before any window exists, so a box raised while Open runs is
        // recorded too.
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        // Tables and the emulator are process-wide; resetting them here and again in TearDown
        // keeps one test's cells, zero sets or options out of the next.
        Tables().reset();
        sim::Emulator::process().reset();
        // Replaces running modal dialogs: a cell dialog is confirmed as if OK were clicked and
        // returns its own result, and any other dialog counts as accepted without being shown, so
        // a run never stops for input.
        TMeasurementWindow::SetDialogRunner([](QDialog& d) {
            if (auto* cell = qobject_cast<TFormCell*>(&d)) {
                cell->okClicked();
                return cell->result();
            }
            return int(QDialog::Accepted);
        });
    }
    // The window goes first, while the dialog runner and message recording are still installed;
    // only then are the process-wide hooks cleared and reset.
    void TearDown() override {
        window_.reset();
        TMeasurementWindow::SetDialogRunner({});
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
        Tables().reset();
        sim::Emulator::process().reset();
    }

    // Builds a home in the temporary folder with one instrument profile of the given type and a
    // settings file naming the emulator port, loads and connects that instrument, and opens a
    // fresh photometric window on it.
    void Open(int typeId) {
        ASSERT_TRUE(tmp_.isValid());
        home_ = tmp_.filePath("home");
        QDir().mkpath(home_ + "/Instrument Settings");
        IniFile profile;
        profile.writeInt("General", "TypeID", typeId);
        profile.writeString("General", "Name", "Model");
        profile.writeInt("Cell", "AutoCell", 1);
        profile.writeInt("Cell", "CellCount", 6);
        // Only type 40 is written with WaveType 1; every other type gets 0.
        profile.writeInt("Wave", "WaveType", typeId == 40 ? 1 : 0);
        profile.writeInt("WaveRange", "Min", 190);
        profile.writeInt("WaveRange", "Max", 1100);
        ASSERT_TRUE(profile.save(home_ + "/Instrument Settings/model.ini"));
        // The noise=0 option makes the emulator noiseless, which is what lets readings match
        // Expected to within 1e-4.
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
        // The owner forwards exam messages as Qt signals; the flag turns true when
        // WM_EXAM_CONNECTED arrives, and WaitFor keeps events flowing until it does or times out.
        QObject::connect(&owner, &QtExamOwner::examMessage,
                         [&](const ExamMessage& m) { connected |= m.id == WM_EXAM_CONNECTED; });
        TConnectExam connect(ws_.createPort(), ws_.current(), &owner);
        ASSERT_TRUE(connect.Start());
        ASSERT_TRUE(WaitFor([&] { return connected; }));
        connect.Release();
        // The instrument is marked ready by hand after the connection run; the zeroing test does
        // the same again after its zero run.
        ws_.current()->setStatus(isReady);
        sys_ = std::make_unique<TSysSettings>(home_);
        // The mode settings are registered on the settings object before Load reads the home
        // directory.
        RegisterModeSettings(*sys_);
        sys_->Load();
        ModeWindowContext ctx;
        ctx.workstation = &ws_;
        ctx.settings = sys_.get();
        ctx.instrument = ws_.current();
        ctx.printParam = &print_;
        window_ = std::make_unique<TFormPhotometricScan>(ctx);
        // The unique_ptr owns the window; with WA_DeleteOnClose left on, closing it would let Qt
        // delete it and the unique_ptr would delete it a second time.
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
    }

    // Starts from the exam's current parameters so fields not set here keep their values.
    // Wavelengths are in tenths of a nanometre (5000 is 500 nm), results get five decimals, cell 1
    // is the reference and samples begin at cell 2; SaveMode 1 leaves the automatic save to the
    // one test that sets SaveMode 0 with a file name.
    TPhotometricParam Method(std::vector<int32_t> waves, std::vector<TFormula> formulas = {}) const {
        TPhotometricParam p = window_->Exam().GetParam();
        p.Waves = std::move(waves);
        p.Formulas = std::move(formulas);
        p.ResultDecimal = 5;
        p.ReferCellNo = 1;
        p.FirstSampleCell = 2;
        p.SaveMode = 1;
        return p;
    }

    // Starts and waits until the run (or series) is over.
    // Starts and waits until the window has handled the end of `runs` runs.
    bool Measure(int runs = 1) {
        // Counts the WM_EXAM_DONE messages the window has handled; a repeat series sends one per
        // run, so Measure(3) waits for the third.
        int done = 0;
        const auto c = QObject::connect(window_.get(), &TMeasurementWindow::messageHandled,
                                        [&](uint32_t id) { done += id == WM_EXAM_DONE; });
        window_->StartCommand();
        // RepeatWaiting is checked as well, so a series still waiting for its next run is not
        // taken as over; the wait gives up after 30 s and returns false.
        const bool ended = WaitFor(
            [&] { return done >= runs && window_->Exam().ExamState != esRunning && !window_->RepeatWaiting(); }, 30000);
        // The lambda holds the local counter by reference, so the connection is cut before the
        // function returns.
        QObject::disconnect(c);
        return ended;
    }

    // Reads the current page's grid: rows 0 and 1 are headers (names, then wavelengths or formula
    // texts) and samples start at row 2; column 0 is the sample number, 1 its cell, 2 the kind of
    // reading, then one column per wavelength and after them one per formula.
    QString Cell(int row, int column) const { return window_->Grid(window_->CurrentPage())->cellText(row, column); }
    // An empty or non-numeric cell reads as 0.
    double Number(int row, int column) const { return Cell(row, column).toDouble(); }

    QTemporaryDir tmp_;
    QString home_;
    Workstation ws_;
    std::unique_ptr<TSysSettings> sys_;
    TPrintParam print_;
    // Declared last, so it is destroyed before the settings, workstation and print parameters its
    // context points to.
    std::unique_ptr<TFormPhotometricScan> window_;
};

// Cell 1 holds a blank and the sample reads 0.5 at every wavelength; with waves at 500 and 600 nm,
// A names the first and B the second, so the formula A-B is the difference of the two readings.
TEST_F(PhotometricWindowTest, AFlatSampleFillsARowWithItsReadingsAndFormula) {
    ASSERT_TRUE(sim::Emulator::process().setOptions("cells=blank;flat:0.5"));
    Open(10);
    window_->ApplyParam(Method({5000, 6000}, {{"Diff", "A-B"}}));
    ASSERT_TRUE(Measure());
    EXPECT_EQ(Cell(0, 3), "A");
    EXPECT_EQ(Cell(1, 3), "500nm");
    EXPECT_EQ(Cell(0, 5), "Diff");
    EXPECT_EQ(Cell(1, 5), "A-B");
    EXPECT_EQ(Cell(2, 0), "1");
    // With model type 10 the cell column reads 0, where the cell-changer model of the next test
    // shows the cell number.
    EXPECT_EQ(Cell(2, 1), "0");
    EXPECT_EQ(Cell(2, 2), "Abs");
    // Each expectation goes through the model at its own wavelength, so a and b may differ
    // although the sample is flat.
    const double a = Expected(0.5, 500), b = Expected(0.5, 600);
    EXPECT_NEAR(Number(2, 3), a, 1e-4);
    EXPECT_NEAR(Number(2, 4), b, 1e-4);
    EXPECT_NEAR(Number(2, 5), a - b, 1e-4);
    EXPECT_EQ(Cell(3, 0), "");  // one sample, one row
}

// Three dye dilutions in cells 1 to 3 of the type 40 changer, read at 550 nm, with a formula
// dividing each reading by 0.8.
TEST_F(PhotometricWindowTest, ADyeSeriesInTheCellChangerGivesOneRowPerCell) {
    ASSERT_TRUE(sim::Emulator::process().setOptions("cells=dye:0.5;dye:1;dye:1.5"));
    Open(40);
    TPhotometricParam p = Method({5500}, {{"C", "A/0.8"}});
    // Each listed cell is read in turn and gives its own row, rows 2 to 4.
    p.SampleCells = {1, 2, 3};
    window_->ApplyParam(p);
    ASSERT_TRUE(Measure());
    for (int i = 0; i < 3; ++i) {
        const sim::DyeSample dye(0.5 * (i + 1));
        // The dye's absorbance at 550 nm for this concentration, passed through the model; column
        // 3 holds it and column 4 the formula, peak / 0.8.
        const double peak = Expected(dye.absorbance(550, 0), 550);
        EXPECT_EQ(Cell(2 + i, 0), QString::number(i + 1));
        EXPECT_EQ(Cell(2 + i, 1), QString::number(i + 1)) << "the cell of the reading";
        EXPECT_NEAR(Number(2 + i, 3), peak, 1e-4) << i;
        EXPECT_NEAR(Number(2 + i, 4), peak / 0.8, 1e-4) << i;
    }
}

// Three runs of one sample at 500 nm, each its own row (rows 2 to 4, numbered 1 to 3), then one
// average row, with the page saved automatically to run.pmd.
TEST_F(PhotometricWindowTest, ARepeatSeriesAveragesAndSavesEveryRun) {
    ASSERT_TRUE(sim::Emulator::process().setOptions("cells=blank;flat:0.7"));
    Open(10);
    TPhotometricParam p = Method({5000}, {{"Half", "A/2"}});
    p.ScanMode = 1;
    p.ReapeatTimes = 3;
    // An interval of 0 starts each run right after the previous one, keeping the wait short.
    p.TimeInterval = 0;
    p.DoAverage = true;
    p.SaveMode = 0;
    p.PhotFileName = tmp_.filePath("run.pmd");
    window_->ApplyParam(p);
    ASSERT_TRUE(Measure(3));
    const double a = Expected(0.7, 500);
    for (int row = 2; row < 5; ++row) {
        EXPECT_EQ(Cell(row, 0), QString::number(row - 1));
        EXPECT_NEAR(Number(row, 3), a, 1e-4);
    }
    // The average of three equal readings is that reading, and its formula column is the average
    // halved.
    EXPECT_EQ(Cell(5, 0), "Avg");
    EXPECT_NEAR(Number(5, 3), a, 1e-4);
    EXPECT_NEAR(Number(5, 4), a / 2, 1e-4);
    EXPECT_EQ(Cell(6, 0), "");  // one average row
    // The automatic save holds every run's reading and names the page.
    const TPhotometricRecord saved = LoadPhotometricRecord(tmp_.filePath("run.pmd"));
    EXPECT_EQ(saved.Points.size(), 3u);
    // The page caption is the save file's base name: run.pmd gives run.
    EXPECT_EQ(window_->Record(window_->CurrentPage()).Caption, QStringLiteral("run"));
}

// Model type 11 keeps a zero per cell: Start is refused until a zero run has been done, and a zero
// set serves only a method at the same wavelengths.
TEST_F(PhotometricWindowTest, ZeroingPerCellComesFirstAndMustMatchTheWavelengths) {
    Open(11);
    TPhotometricParam p = Method({5000, 6000});
    p.SampleCells = {1, 2};
    window_->ApplyParam(p);
    window_->StartCommand();
    EXPECT_TRUE(Recorded(QStringLiteral("Please Perform Zeroing First!")));
    ClearRecordedMessages();

    window_->ZeroCommand();  // blanks in cells 1 and 2
    ASSERT_TRUE(WaitFor([&] { return Recorded(QStringLiteral("Zeroing Complete!")); }));
    ASSERT_TRUE(WaitFor([&] { return !window_->ZeroRunActive(); }));
    // The window's progress bar ends at 100 once the zero run has finished.
    EXPECT_EQ(window_->progress()->percent(), 100);  // the zeroing showed its progress to the end
    ws_.current()->setStatus(isReady);
    // Samples replace the blanks only after zeroing, so each reading is taken against its own
    // cell's zero: 0.2 in cell 1 and 0.9 in cell 2.
    ASSERT_TRUE(sim::Emulator::process().setOptions("cells=flat:0.2;flat:0.9"));
    ASSERT_TRUE(Measure());
    EXPECT_NEAR(Number(2, 3), Expected(0.2, 500), 1e-4);
    // Second sample, row 3, at the second wavelength, column 4.
    EXPECT_NEAR(Number(3, 4), Expected(0.9, 600), 1e-4);
    EXPECT_EQ(Cell(3, 1), "2");

    // A method at other wavelengths cannot use that zero set.
    EXPECT_EQ(ws_.current()->status(), isReady);
    ClearRecordedMessages();
    // Changing 600 nm to 650 nm still leaves 500 nm in common, yet the zero set is refused.
    p.Waves = {5000, 6500};
    window_->ApplyParam(p);
    window_->StartCommand();
    EXPECT_TRUE(Recorded(QStringLiteral("Please Perform Zeroing First!")));
    EXPECT_NE(window_->Exam().ExamState.load(), esRunning);
}

// The dialog is driven through its own methods; each refusal records a message and makes
// acceptParam return false.
TEST_F(PhotometricWindowTest, TheParameterDialogRefusesWhatCannotBeMeasured) {
    Open(10);
    TInstrumentTypeParameter profile = *ws_.current()->Profile;
    TPhotometricParam p = window_->Exam().GetParam();
    p.Waves.clear();
    p.SaveMode = 1;
    TFormPhotometricParam dlg(profile, p);
    EXPECT_FALSE(dlg.acceptParam());
    EXPECT_TRUE(Recorded(QStringLiteral("No WaveLen added!")));
    // A wavelength with a tenth of a nanometre is accepted; rows are listed in entry order, each
    // led by its letter.
    ASSERT_TRUE(dlg.addWave("650.5"));
    EXPECT_TRUE(dlg.addWave("500"));
    EXPECT_EQ(dlg.waveRows().front(), QStringLiteral("A    650.5"));
    // addFormula takes a reference to C although only two wavelengths exist; acceptParam is where
    // it is refused.
    EXPECT_TRUE(dlg.addFormula("R", "a/c"));
    EXPECT_FALSE(dlg.acceptParam());
    EXPECT_TRUE(Recorded(QStringLiteral("Formula Error!")));
    dlg.clearFormulas();
    // Typed into the formula field instead, a/c ends as just A.
    dlg.typeFormula("a/c");
    EXPECT_EQ(dlg.formulaText(), QStringLiteral("A"));
    EXPECT_TRUE(dlg.addFormula("R", "a/b"));
    // The unbalanced bracket is also taken by addFormula and refused only by acceptParam.
    EXPECT_TRUE(dlg.addFormula("S", "(a+b"));
    EXPECT_FALSE(dlg.addFormula("T", "A"));  // two formulas at most
    EXPECT_TRUE(Recorded(QStringLiteral("Not Valid!")));
    ClearRecordedMessages();
    EXPECT_FALSE(dlg.acceptParam());  // "(A+B" cannot be read
    ASSERT_FALSE(RecordedMessages().empty());
    // The refusal text begins with Formula Error! and may carry more after it, hence the prefix
    // check.
    EXPECT_TRUE(LastRecordedMessage().startsWith(QStringLiteral("Formula Error!")));
    dlg.clearFormulas();
    ASSERT_TRUE(dlg.addFormula("R", "A/B"));
    ASSERT_TRUE(dlg.acceptParam());
    // Stored in tenths of a nanometre and in entry order: 650.5 nm becomes 6505.
    EXPECT_EQ(dlg.param().Waves, (std::vector<int32_t>{6505, 5000}));
    EXPECT_EQ(dlg.param().Formulas.front().Content, QStringLiteral("A/B"));
    // A duplicate wavelength is taken by addWave and refused only by acceptParam.
    EXPECT_TRUE(dlg.addWave("500"));
    EXPECT_FALSE(dlg.acceptParam());
    EXPECT_TRUE(Recorded(QStringLiteral("Error,Same Wavelength!")));
}

}  // namespace
}  // namespace absorbix
