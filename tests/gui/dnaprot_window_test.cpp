// The DNA/protein window against the emulator with noise off: a DNA sample
// of known concentration through the user-defined method, a preset method
// with background correction on a turbid mixture, pages opened by
// parameter changes, files saved and loaded (a bad file leaves the window's
// data as it was), and the parameter dialog's presets, labels and checks.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "emulator/emulator.h"
#include "emulator/nucleic_sample.h"
#include "gui/gui_wait.h"
#include "instrument/connect_exam.h"
#include "instrument/dialogs/form_cell.h"
#include "instrument/instrument_tables.h"
#include "instrument/qt_exam_owner.h"
#include "instrument/workstation.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "kit/report.h"
#include "kit/results_grid.h"
#include "modes/dnaprot/dnaprot_journal.h"
#include "modes/dnaprot/dnaprot_record_file.h"
#include "modes/dnaprot/dnaprot_settings.h"
#include "modes/dnaprot/dnaprot_table.h"
#include "modes/dnaprot/window/form_dnaprot.h"
#include "modes/dnaprot/window/form_dnaprot_param.h"
#include "modes/mode_settings.h"
#include "records/ini_file.h"
#include "records/print_param.h"
#include "records/sys_settings.h"

namespace absorbix {
namespace {

using test::WaitFor;

// Drives the DNA/protein window against the emulator on a "sim:noise=0" port. The fixture's
// Open(typeId) writes a one-instrument home, connects through TConnectExam and builds the window.
// Dialog() fills a TFormDNAProtParam as a user would and pins the cells and save mode. Measure()
// starts a run and turns the event loop until the run's WM_EXAM_DONE messages have arrived and the
// window is idle. Expected() turns a true absorbance into the emulated instrument's noiseless
// reading, so the checks follow the instrument model rather than ideal values. Recorded() looks up
// a message box by its exact text.
double Expected(double absorbance, double nm) {
    return sim::Emulator::process().withModel(
        [&](sim::InstrumentModel& m) { return m.noiselessAbsorbance(absorbance, nm); });
}

// Scans every message recorded since the last ClearRecordedMessages and needs an exact text match,
// so a message with extra spaces or punctuation does not count.
bool Recorded(const QString& text) {
    for (const RecordedMessage& m : RecordedMessages())
        if (m.text == text) return true;
    return false;
}

// Each test gets a fresh temporary home and a fresh window. SetUp and TearDown reset the
// instrument tables and the emulator so that no state crosses from one test to the next.
class DNAProtWindowTest : public testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        Tables().reset();
        sim::Emulator::process().reset();
        // Modal dialogs are not run. A cell dialog has its OK pressed and returns its own result,
        // and every other dialog counts as accepted without being shown, so no test blocks on user
        // input.
        TMeasurementWindow::SetDialogRunner([](QDialog& d) {
            if (auto* cell = qobject_cast<TFormCell*>(&d)) {
                cell->okClicked();
                return cell->result();
            }
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override {
        // The window goes first, before the dialog runner is cleared and before the tables and
        // emulator it used are reset.
        window_.reset();
        TMeasurementWindow::SetDialogRunner({});
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
        Tables().reset();
        sim::Emulator::process().reset();
    }

    void Open(int typeId) {
        ASSERT_TRUE(tmp_.isValid());
        home_ = tmp_.filePath("home");
        QDir().mkpath(home_ + "/Instrument Settings");
        IniFile profile;
        profile.writeInt("General", "TypeID", typeId);
        profile.writeString("General", "Name", "Model");
        profile.writeInt("Cell", "AutoCell", 1);
        profile.writeInt("Cell", "CellCount", 6);
        // Only type 40 gets WaveType 1; the types used here (10 and 11) write 0.
        profile.writeInt("Wave", "WaveType", typeId == 40 ? 1 : 0);
        profile.writeInt("WaveRange", "Min", 190);
        profile.writeInt("WaveRange", "Max", 1100);
        ASSERT_TRUE(profile.save(home_ + "/Instrument Settings/model.ini"));
        // The same port string goes into Settings.ini and, after loading, straight onto the
        // workstation, so the run uses the noiseless simulated port.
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
        // The connect handshake reports through the owner's examMessage signal. WaitFor keeps
        // events flowing until WM_EXAM_CONNECTED arrives, or fails after its 10 s default.
        QtExamOwner owner;
        bool connected = false;
        QObject::connect(&owner, &QtExamOwner::examMessage,
                         [&](const ExamMessage& m) { connected |= m.id == WM_EXAM_CONNECTED; });
        TConnectExam connect(ws_.createPort(), ws_.current(), &owner);
        ASSERT_TRUE(connect.Start());
        ASSERT_TRUE(WaitFor([&] { return connected; }));
        connect.Release();
        // After the connect object is released, the instrument is marked ready so that
        // StartCommand does not refuse to run.
        ws_.current()->setStatus(isReady);
        sys_ = std::make_unique<TSysSettings>(home_);
        // The mode settings are registered before Load so that their sections are read from the
        // home's files.
        RegisterModeSettings(*sys_);
        sys_->Load();
        ModeWindowContext ctx;
        ctx.workstation = &ws_;
        ctx.settings = sys_.get();
        ctx.instrument = ws_.current();
        ctx.printParam = &print_;
        window_ = std::make_unique<TFormDNAProt>(ctx);
        // With delete-on-close off, closing the window leaves window_ as its only owner, so it is
        // never deleted twice.
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
    }

    // The dialog as the user fills it: method, wavelengths, coefficients.
    TDNAProtParam Dialog(int method, std::pair<int, int> nm, const TDNAProtCoefficients& k, bool correction = false,
                         const QString& r = "1") {
        // The dialog starts from the window's current parameters. ResultDecimal is forced to 5
        // both here and on the returned value, so the tables show five decimals whatever the
        // dialog keeps.
        TDNAProtParam start = window_->Exam().GetParam();
        start.ResultDecimal = 5;
        TFormDNAProtParam dlg(*ws_.current()->Profile, start);
        dlg.chooseMethod(method);
        dlg.setWaves(nm.first, nm.second);
        dlg.setCoefficients(k);
        dlg.setBackgroundCorrection(correction, r);
        // EXPECT and not ASSERT, because gtest's ASSERT cannot be used in a function that returns
        // a value; a refusal is reported and the parameters are still returned.
        EXPECT_TRUE(dlg.acceptParam());
        TDNAProtParam p = dlg.param();
        p.ResultDecimal = 5;
        // The reference is cell 1 and the first sample is cell 2, which matches the emulator
        // option "cells=blank;…" that puts the blank first. SaveMode 1 keeps the auto save (mode
        // 0, used in the auto-save test) off.
        p.ReferCellNo = 1;
        p.FirstSampleCell = 2;
        p.SaveMode = 1;
        return p;
    }

    // Counts WM_EXAM_DONE as the window handles it. Measure succeeds only when `runs` completions
    // have arrived, the run has left esRunning and no repeat is pending, all within 30 s. The
    // lambda captures the local `done`, so it is disconnected before returning.
    bool Measure(int runs = 1) {
        int done = 0;
        const auto c = QObject::connect(window_.get(), &TMeasurementWindow::messageHandled,
                                        [&](uint32_t id) { done += id == WM_EXAM_DONE; });
        window_->StartCommand();
        const bool ended = WaitFor(
            [&] { return done >= runs && window_->Exam().ExamState != esRunning && !window_->RepeatWaiting(); }, 30000);
        QObject::disconnect(c);
        return ended;
    }

    QString Cell(int row, int column) const { return window_->Grid(window_->CurrentPage())->cellText(row, column); }
    double Number(int row, int column) const { return Cell(row, column).toDouble(); }

    QTemporaryDir tmp_;
    QString home_;
    Workstation ws_;
    std::unique_ptr<TSysSettings> sys_;
    TPrintParam print_;
    std::unique_ptr<TFormDNAProt> window_;
};

// One A260 unit is 50 ug/mL: "50 * A2" at 260 nm reads each sample's DNA.
TEST_F(DNAProtWindowTest, AKnownDNASampleReadsFiftyPerA260UnitWithTheUserDefinedMethod) {
    // The first cell is a blank. The DNA sample is set to 40 and the test expects 40 on the DNA
    // column.
    ASSERT_TRUE(sim::Emulator::process().setOptions("cells=blank;dna:40:0:0"));
    Open(10);
    window_->ApplyParam(Dialog(dmUserDefined, {280, 260}, {"0", "50", "0", "0"}));
    ASSERT_TRUE(Measure());
    EXPECT_EQ(Cell(0, dcA1), "A1");
    EXPECT_EQ(Cell(1, dcA1), "280nm");
    EXPECT_EQ(Cell(1, dcA2), "260nm");
    EXPECT_EQ(Cell(1, dcDna), "ng/ul");
    EXPECT_EQ(Cell(2, dcNumber), "1");
    EXPECT_NEAR(Number(2, dcDna), 40.0, 0.4);
    EXPECT_NEAR(Number(2, dcA2), 0.8, 0.008);
    // Pure DNA: A260/A280 = 1.8, here A1/A2 = A280/A260.
    EXPECT_NEAR(Number(2, dcRatio), 1 / 1.8, 0.01);
    // Only one sample cell is set up, so the row after the sample is empty.
    EXPECT_EQ(Cell(3, dcNumber), "");
}

// A turbid mixture with the A280/A260 presets and the 320 nm correction:
// the table shows the two readings as measured and no 320 nm column; the
// concentrations are the formulas on the turbidity-free absorbances.
TEST_F(DNAProtWindowTest, BackgroundCorrectionTakesTheTurbidityOutOfTheConcentrations) {
    // Against NucleicSample(30, 300, 0) below, the last field here is the 0.25 added to every
    // absorbance, including the one at 320 nm.
    ASSERT_TRUE(sim::Emulator::process().setOptions("cells=blank;dna:30:300:0.25"));
    Open(10);
    window_->ApplyParam(Dialog(dmA280A260, {260, 280}, DNAProtPresetCoefficients(dmA280A260), true));
    ASSERT_TRUE(Measure());
    const sim::NucleicSample clear(30, 300, 0);
    // Each expected reading passes through the model's noiseless conversion at its own wavelength,
    // the same as the window sees.
    const double a = Expected(clear.absorbance(260, 0) + 0.25, 260);
    const double b = Expected(clear.absorbance(280, 0) + 0.25, 280);
    // At 320 nm only the turbidity absorbs, so c is the background that the correction takes off
    // A1 and A2.
    const double c = Expected(0.25, 320);
    EXPECT_NEAR(Number(2, dcA1), a, 1e-4);
    EXPECT_NEAR(Number(2, dcA2), b, 1e-4);
    EXPECT_NEAR(Number(2, dcRatio), a / b, 1e-3);
    const double dna = 62.9 * (a - c) - 36.0 * (b - c);
    const double protein = 1552 * (b - c) - 757.3 * (a - c);
    EXPECT_NEAR(Number(2, dcDna), dna, 0.01 * dna);
    EXPECT_NEAR(Number(2, dcProtein), protein, 0.01 * protein);
    // Against what the sample holds without turbidity, through the same formulas.
    const double a0 = clear.absorbance(260, 0), b0 = clear.absorbance(280, 0);
    EXPECT_NEAR(Number(2, dcDna), 62.9 * a0 - 36.0 * b0, 0.01 * (62.9 * a0 - 36.0 * b0));
    // The column count is the plain table's, so the correction adds no 320 nm column.
    EXPECT_EQ(window_->Grid(window_->CurrentPage())->columnCount(), dcColumnCount);
    // The page keeps the background reading with the sample's others.
    ASSERT_EQ(window_->Record(0).Points.size(), 3u);
    EXPECT_EQ(window_->Record(0).Points[2].X, 3200);
}

TEST_F(DNAProtWindowTest, OnlyChangesThatAlterAPageOpenANewOne) {
    ASSERT_TRUE(sim::Emulator::process().setOptions("cells=blank;dna:20:0:0"));
    Open(10);
    const TDNAProtParam p = Dialog(dmA230A260, {230, 260}, DNAProtPresetCoefficients(dmA230A260));
    window_->ApplyParam(p);
    ASSERT_TRUE(Measure());
    // The second run goes onto the same page, so row 3 becomes sample number 2.
    ASSERT_TRUE(Measure());
    EXPECT_EQ(window_->PageCount(), 1);
    EXPECT_EQ(Cell(3, dcNumber), "2");
    TDNAProtParam speed = p;
    // A scan-speed change alters no page content, so the window keeps its one page.
    speed.ScanSpeed = 0;
    window_->ApplyParam(speed);
    EXPECT_EQ(window_->PageCount(), 1);
    TDNAProtParam unit = speed;
    // A new concentration unit changes the page, so a second page opens, becomes current and shows
    // "ug/ml".
    unit.ConcUnit = 3;
    window_->ApplyParam(unit);
    EXPECT_EQ(window_->PageCount(), 2);
    EXPECT_EQ(window_->CurrentPage(), 1);
    EXPECT_EQ(Cell(1, dcDna), "ug/ml");
    // The first page keeps its four points: two runs at two wavelengths each.
    EXPECT_EQ(window_->Record(0).Points.size(), 4u);
}

TEST_F(DNAProtWindowTest, SavedPagesLoadBackAndBadFilesChangeNothing) {
    ASSERT_TRUE(sim::Emulator::process().setOptions("cells=blank;dna:25:100:0"));
    Open(10);
    window_->ApplyParam(Dialog(dmA280A260, {260, 280}, DNAProtPresetCoefficients(dmA280A260)));
    ASSERT_TRUE(Measure());
    const QString file = tmp_.filePath("page.dpt");
    ASSERT_TRUE(window_->SavePageTo(file));
    const TDNAProtRecord measured = window_->Record(0);
    const std::vector<QStringList> table = DNAProtTable(measured);

    QFile damaged(tmp_.filePath("damaged.dpt"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Only the first 150 bytes of a good file are kept, so the file starts like a page but is cut
    // short.
    damaged.write(saved.readAll().left(150));
    damaged.close();
    const TDNAProtParam method = window_->Exam().GetParam();
    // Both a missing file and a truncated one must raise a message and leave the page count, the
    // points and the method exactly as they were.
    for (const QString& bad : {tmp_.filePath("none.dpt"), tmp_.filePath("damaged.dpt")}) {
        ClearRecordedMessages();
        EXPECT_FALSE(window_->LoadFile(bad));
        EXPECT_FALSE(RecordedMessages().empty());
        EXPECT_EQ(window_->PageCount(), 1);
        EXPECT_EQ(window_->Record(0).Points, measured.Points);
        EXPECT_EQ(window_->Exam().GetParam(), method);
    }
    // A good load adds a page rather than replacing one, and its table must equal the one computed
    // before saving.
    ASSERT_TRUE(window_->LoadFile(file));
    EXPECT_EQ(window_->PageCount(), 2);
    EXPECT_EQ(window_->Record(1).Points, measured.Points);
    EXPECT_EQ(DNAProtTable(window_->Record(1)), table);
    EXPECT_EQ(Cell(2, dcDna), table[2][dcDna]);
}

// "Auto Save " writes the page after the run under the data file's name
// made ".dpt"; the export writes the table as the window shows it.
TEST_F(DNAProtWindowTest, AutoSaveWritesThePageAndExportWritesTheTable) {
    ASSERT_TRUE(sim::Emulator::process().setOptions("cells=blank;dna:30:200:0"));
    Open(10);
    TDNAProtParam p = Dialog(dmA280A260, {260, 280}, DNAProtPresetCoefficients(dmA280A260));
    // SaveMode 0 turns on the auto save. The data file's name "auto.txt" becomes "auto.dpt", and
    // the page's caption becomes "auto".
    p.SaveMode = 0;
    p.DNAFileName = tmp_.filePath("auto.txt");
    window_->ApplyParam(p);
    ASSERT_TRUE(Measure());
    const TDNAProtRecord saved = LoadDNAProtRecord(tmp_.filePath("auto.dpt"));
    EXPECT_EQ(saved.Points, window_->Record(0).Points);
    EXPECT_EQ(saved.Param.Formulas, p.Formulas);
    EXPECT_EQ(window_->Record(0).Caption, QStringLiteral("auto"));
    ASSERT_TRUE(window_->ExportTo(tmp_.filePath("page.xls")));
    QFile xls(tmp_.filePath("page.xls"));
    ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
    const QByteArray sheet = xls.readAll();
    // The sheet is searched for raw UTF-8 bytes: a caption, a unit header, and the sample's DNA
    // value as the grid shows it.
    for (const QString& text : {QStringLiteral("A1/A2"), QStringLiteral("260nm"), Cell(2, dcDna)})
        EXPECT_TRUE(sheet.contains(text.toUtf8())) << text.toStdString();
    // The lab formats come from the same page: the CSV's row is the table's.
    ASSERT_TRUE(window_->ExportDocumentTo(TExportFormat::Csv, tmp_.filePath("page.csv")));
    QFile csv(tmp_.filePath("page.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    EXPECT_TRUE(text.startsWith("# Mode: DNA/Protein\r\n")) << text.toStdString();
    // Commas on both sides make sure the DNA value appears as a whole CSV field.
    EXPECT_TRUE(text.contains("," + Cell(2, dcDna).toUtf8() + ",")) << text.toStdString();
    ASSERT_TRUE(window_->ExportDocumentTo(TExportFormat::Xlsx, tmp_.filePath("page.xlsx")));
    EXPECT_TRUE(QFile::exists(tmp_.filePath("page.xlsx")));
    // A table has no curve for JCAMP-DX, and the window does not offer it.
    EXPECT_EQ(window_->Action(QStringLiteral("actExportJcamp")), nullptr);
    EXPECT_NE(window_->Action(QStringLiteral("actExportXlsx")), nullptr);

    // The report's rows: the captions, then the sample's row as the table shows it.
    QDir().mkpath(home_ + "/Report Template");
    // BuildReport reads its templates from the home's "Report Template" folder, so the shipped
    // defaults are copied there first.
    for (const char* name : {"DNAProt_portrait.frf", "DNAProt_landscape.frf"})
        QFile::copy(QStringLiteral(ABSORBIX_DEFAULTS_DIR "/Report Template/") + name, home_ + "/Report Template/" + name);
    TReport report;
    ASSERT_TRUE(window_->BuildReport(report));
    // "Abs" and "Slow" come from the parameters the window holds. This test sets neither the data
    // mode nor the scan speed.
    EXPECT_EQ(report.value("mmDataMode"), "Abs");
    EXPECT_EQ(report.value("mmScanSpeed"), "Slow");
    const QString html = report.html();
    for (const QString& text : {QStringLiteral("A1/A2"), QStringLiteral("A1 260nm"), QStringLiteral("DNA ng/ul"),
                                QStringLiteral("Protein ng/ul"), Cell(2, dcRatio), Cell(2, dcProtein)})
        EXPECT_TRUE(html.contains(text)) << text.toStdString();
}

// Stop ends a run at once (the run never waits for the window) and ends a
// series waiting for its next run.
TEST_F(DNAProtWindowTest, StopEndsARunAndASeries) {
    ASSERT_TRUE(sim::Emulator::process().setOptions("cells=blank;dna:30:0:0"));
    Open(10);
    TDNAProtParam p = Dialog(dmA230A260, {230, 260}, DNAProtPresetCoefficients(dmA230A260));
    // ScanMode 1 with three repeats at an interval of 60 makes a series, so the window waits
    // between runs.
    p.ScanMode = 1;
    p.ReapeatTimes = 3;
    p.TimeInterval = 60;
    window_->ApplyParam(p);
    window_->StartCommand();
    // Stop comes right after Start, before any run message is handled. The run must leave
    // esRunning within 5 s, with no repeat left pending.
    window_->StopCommand();
    EXPECT_TRUE(WaitFor([&] { return window_->Exam().ExamState != esRunning; }, 5000));
    EXPECT_FALSE(window_->RepeatWaiting());
    int done = 0;
    const auto c = QObject::connect(window_.get(), &TMeasurementWindow::messageHandled,
                                    [&](uint32_t id) { done += id == WM_EXAM_DONE; });
    window_->StartCommand();
    // The interval keeps the series waiting after its first WM_EXAM_DONE, which is the state that
    // Stop must end.
    ASSERT_TRUE(WaitFor([&] { return done == 1 && window_->RepeatWaiting(); }, 30000));
    QObject::disconnect(c);
    window_->StopCommand();
    EXPECT_FALSE(window_->RepeatWaiting());
    // After 100 ms of events, no further run has been started by the cancelled wait.
    test::Pump(100);
    EXPECT_NE(window_->Exam().ExamState, esRunning);
}

// The model with a zero per cell: "Zero" at the method's wavelengths
// first, then each zeroed cell is a row of its own.
TEST_F(DNAProtWindowTest, TheModelWithAZeroPerCellZeroesFirst) {
    // Type 11 is the model with a zero per cell. No emulator options are set yet, so the cells
    // hold the emulator's reset contents.
    Open(11);
    TDNAProtParam p = Dialog(dmUserDefined, {280, 260}, {"0", "50", "0", "0"});
    p.SampleCells = {1, 2};
    window_->ApplyParam(p);
    window_->StartCommand();
    // Starting before zeroing is refused with a recorded message box.
    EXPECT_TRUE(Recorded(QStringLiteral("Please Perform Zeroing First!")));
    window_->ZeroCommand();  // blanks in cells 1 and 2
    ASSERT_TRUE(WaitFor([&] { return Recorded(QStringLiteral("Zeroing Complete!")); }));
    ASSERT_TRUE(WaitFor([&] { return !window_->ZeroRunActive(); }));
    // The status is set back to ready after zeroing, before measuring.
    ws_.current()->setStatus(isReady);
    // The zeroed cells now get samples of 10 and 30, and each cell becomes its own row, checked to
    // 1%.
    ASSERT_TRUE(sim::Emulator::process().setOptions("cells=dna:10:0:0;dna:30:0:0"));
    ASSERT_TRUE(Measure());
    EXPECT_EQ(Cell(2, dcIndex), "1");
    EXPECT_EQ(Cell(3, dcIndex), "2");
    EXPECT_NEAR(Number(2, dcDna), 10.0, 0.1);
    EXPECT_NEAR(Number(3, dcDna), 30.0, 0.3);
}

// A run cut short comes back from its journal on a page of its own, with
// the table its readings give, and counts as unsaved.
TEST_F(DNAProtWindowTest, ARecoveredRunFillsAnUnsavedPage) {
    ASSERT_TRUE(sim::Emulator::process().setOptions("cells=blank;dna:30:0:0"));
    Open(10);
    window_->ApplyParam(Dialog(dmA230A260, {230, 260}, DNAProtPresetCoefficients(dmA230A260)));
    ASSERT_TRUE(Measure());
    TDNAProtRecord measured = window_->Record(0);
    TJournalContents journal;
    // The journal carries the measured page's parameter header and its points, just as a cut-short
    // run would leave them.
    DescribeDNAProtJournal(measured.Param, journal.Header);
    journal.Points = measured.Points;
    ASSERT_TRUE(window_->RecoverRun(journal));
    EXPECT_EQ(window_->PageCount(), 2);
    EXPECT_EQ(window_->CurrentPage(), 1);
    EXPECT_EQ(window_->Record(1).Points, measured.Points);
    EXPECT_EQ(Cell(2, dcDna), DNAProtTable(measured)[2][dcDna]);
    EXPECT_FALSE(Cell(2, dcDna).isEmpty());
    EXPECT_TRUE(window_->Record(1).Caption.contains(QStringLiteral("recovered")));
    // An empty journal is refused, with false, and opens no page.
    EXPECT_FALSE(window_->RecoverRun(TJournalContents{}));
}

TEST_F(DNAProtWindowTest, TheParameterDialogFillsPresetsAndRefusesWhatCannotBeComputed) {
    Open(10);
    TFormDNAProtParam dlg(*ws_.current()->Profile, window_->Exam().GetParam());
    dlg.chooseMethod(dmA280A260);
    // The A280/A260 preset puts 260 nm in A1 and 280 nm in A2, and fills the coefficients shown in
    // the labels.
    EXPECT_EQ(dlg.a1(), 260);
    EXPECT_EQ(dlg.a2(), 280);
    EXPECT_EQ(dlg.formulaLabels(), (QStringList{"Conc DNA = 62.9* A1 - 36.0* A2", "Conc Prot = 1552* A2 - 757.3* A1"}));
    auto* df1 = dlg.findChild<QLineEdit*>(QStringLiteral("edtDf1"));
    ASSERT_NE(df1, nullptr);
    df1->setText(QString());
    QTest::keyClicks(df1, QStringLiteral("6a2.5"));  // the letter is refused as typed
    EXPECT_EQ(df1->text(), QStringLiteral("62.5"));
    // The formula label follows the edited coefficient as soon as it is typed.
    EXPECT_EQ(dlg.formulaLabels().front(), QStringLiteral("Conc DNA = 62.5* A1 - 36.0* A2"));
    dlg.chooseMethod(dmUserDefined);
    // The user-defined method starts at 190 nm, the profile's WaveRange Min, with all coefficients
    // empty.
    EXPECT_EQ(dlg.a1(), 190);
    EXPECT_EQ(dlg.coefficients(), TDNAProtCoefficients{});

    // Each case must be refused with its message. With the correction on, 320 nm clashes with the
    // background wavelength; an empty second coefficient leaves the formula with nothing; "2.2."
    // and a lone "." are not numbers.
    const struct {
        std::pair<int, int> nm;
        TDNAProtCoefficients k;
        bool correction;
        QString r;
        const char* message;
    } refused[] = {
        {{260, 260}, {"1", "2", "3", "4"}, false, "1", "Error,Same Wavelength!"},
        {{320, 260}, {"1", "2", "3", "4"}, true, "1", "Error,Same Wavelength!"},
        {{230, 260}, {"1", "", "3", "4"}, false, "1", "Error,No DNA Or Protein Coefficient !"},
        {{230, 260}, {"1", "2.2.", "3", "4"}, false, "1", "Error,Not A Number!"},
        {{230, 260}, {"1", "2", "3", "4"}, true, ".", "Error,Not A Number!"},
    };
    for (const auto& c : refused) {
        ClearRecordedMessages();
        dlg.setWaves(c.nm.first, c.nm.second);
        dlg.setCoefficients(c.k);
        dlg.setBackgroundCorrection(c.correction, c.r);
        EXPECT_FALSE(dlg.acceptParam()) << c.message;
        EXPECT_TRUE(Recorded(QString::fromLatin1(c.message))) << c.message;
    }
    // Without the correction a user's own 320 nm is just a wavelength.
    dlg.setWaves(320, 260);
    dlg.setCoefficients({"1", "2", "3", "4"});
    dlg.setBackgroundCorrection(false);
    ASSERT_TRUE(dlg.acceptParam());
    // Waves come back in tenths of a nanometre, and the second formula is built from the second
    // coefficient on B and the first on A.
    EXPECT_EQ(dlg.param().Waves, (std::vector<int32_t>{3200, 2600}));
    EXPECT_EQ(dlg.param().Formulas[1].Content, QStringLiteral("2 * B - 1* A"));
}

// The parameter dialog in the language-file interface: every label, the
// formula labels' names too, comes from the shipped language file.
TEST(DNAProtLanguageTest, EveryLabelOfTheParameterDialogIsTranslated) {
    // Language type 0 is the language-file interface. The shipped Chinese GB file is opened for
    // every label.
    ASSERT_TRUE(OpenLanguageFileAt(QStringLiteral(ABSORBIX_DEFAULTS_DIR "/language/Chinese GB.ini")));
    SetLanguageType(0);
    for (int typeId : {10, 11}) {
        SCOPED_TRACE(typeId);
        // The profile is built in memory, so no workstation or home folder is needed; both type 10
        // and type 11 are checked.
        TInstrumentTypeParameter profile;
        profile.TypeID = static_cast<int16_t>(typeId);
        profile.CellCount = 8;
        profile.WaveMin = 190;
        profile.WaveMax = 1100;
        TFormDNAProtParam dlg(profile, TDNAProtParam{});
        dlg.applyLanguageNow();
        dlg.chooseMethod(dmA280A260);
        const QList<QLabel*> labels = dlg.findChildren<QLabel*>();
        ASSERT_FALSE(labels.isEmpty());
        for (QLabel* l : labels) {
            EXPECT_FALSE(l->objectName().isEmpty()) << l->text().toStdString();
            QString text = l->text();
            // Two or more Latin letters in a row mean untranslated English. "nm" is removed first,
            // and names like "A1" pass because they have a single letter.
            text.remove(QStringLiteral("nm"));
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))))
                << l->objectName().toStdString() << ": " << l->text().toStdString();
        }
        // Only the coefficient part of the label is compared, since the name before it is
        // translated.
        EXPECT_TRUE(dlg.formulaLabels().front().endsWith(QStringLiteral("62.9* A1 - 36.0* A2")));
    }
    CloseLanguageFile();
    // The built-in English interface (type 1) is restored so later tests see it.
    SetLanguageType(1);
}

}  // namespace
}  // namespace absorbix
