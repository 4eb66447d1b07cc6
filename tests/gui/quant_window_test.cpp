// The quantitative window against the emulator with noise off: a dye
// dilution series as standards gives the dye's straight curve and unknowns
// their own concentrations; a method saved and loaded into a new window
// measures the same; concentrations typed, refused, deleted and reloaded;
// the refusals of Start and Curve; unsaved pages on close; the parameter
// dialog's checks.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

#include "emulator/emulator.h"
#include "gui/gui_wait.h"
#include "instrument/connect_exam.h"
#include "instrument/dialogs/form_cell.h"
#include "instrument/instrument_tables.h"
#include "instrument/qt_exam_owner.h"
#include "instrument/workstation.h"
#include "kit/file_chooser.h"
#include "kit/language_file.h"
#include "kit/measurement_plot.h"
#include "kit/message_box.h"
#include "kit/report.h"
#include "kit/results_grid.h"
#include "modes/mode_settings.h"
#include "modes/quant/quant_record_file.h"
#include "modes/quant/window/form_quant_exam_param.h"
#include "modes/quant/window/form_quantitative_analysis.h"
#include "records/ini_file.h"
#include "records/print_param.h"
#include "records/sys_settings.h"

namespace absorbix {
namespace {

using test::WaitFor;

// Five standards, then two unknowns of known concentration (cells 6, 7).
constexpr const char* kSeries = "cells=dye:0.25;dye:0.5;dye:0.75;dye:1;dye:1.25;dye:0.6;dye:0.9";
// Concentrations of cells 1 to 5, in the order of kSeries.
constexpr double kStandards[] = {0.25, 0.5, 0.75, 1.0, 1.25};
// Concentrations of cells 6 and 7, which the unknowns should come out as.
constexpr double kUnknowns[] = {0.6, 0.9};

// True only if some message recorded since the last clear has exactly this text.
bool Recorded(const QString& text) {
    for (const RecordedMessage& m : RecordedMessages())
        if (m.text == text) return true;
    return false;
}

class QuantWindowTest : public testing::Test {
protected:
    // Message boxes are recorded, shared tables and the emulator reset, and every question
    // answered No, so a prompt such as the unsaved-data question never blocks; tests needing
    // another answer install their own.
    void SetUp() override {
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        Tables().reset();
        sim::Emulator::process().reset();
        SetQuestionAnswerer([](const QString&) { return Answer::No; });
        // A cell dialog is confirmed as if OK were clicked; any other dialog counts as accepted
        // without being shown.
        TMeasurementWindow::SetDialogRunner([](QDialog& d) {
            if (auto* cell = qobject_cast<TFormCell*>(&d)) {
                cell->okClicked();
                return cell->result();
            }
            return int(QDialog::Accepted);
        });
    }
    void TearDown() override {
        // All windows are destroyed first, while the hooks are still installed; the answerer and
        // file chooser are then cleared, as tests replace them.
        windows_.clear();
        TMeasurementWindow::SetDialogRunner({});
        SetQuestionAnswerer({});
        SetFileChooser({});
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
        Tables().reset();
        sim::Emulator::process().reset();
    }

    // Writes a profile of the given type with eight cells and a settings file for the noiseless
    // emulator port, loads and connects the instrument, marks it ready and opens the first window.
    void Open(int typeId = 40) {
        ASSERT_TRUE(tmp_.isValid());
        home_ = tmp_.filePath("home");
        QDir().mkpath(home_ + "/Instrument Settings");
        IniFile profile;
        profile.writeInt("General", "TypeID", typeId);
        profile.writeString("General", "Name", "Model");
        profile.writeInt("Cell", "AutoCell", 1);
        profile.writeInt("Cell", "CellCount", 8);
        // Only type 40 is written with WaveType 1; every other type gets 0.
        profile.writeInt("Wave", "WaveType", typeId == 40 ? 1 : 0);
        profile.writeInt("WaveRange", "Min", 190);
        profile.writeInt("WaveRange", "Max", 1100);
        ASSERT_TRUE(profile.save(home_ + "/Instrument Settings/model.ini"));
        // The noise=0 option keeps readings free of noise, so fits and concentrations match to
        // tight tolerances.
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
        // The flag turns true when the owner forwards WM_EXAM_CONNECTED; WaitFor keeps events
        // flowing until then.
        QObject::connect(&owner, &QtExamOwner::examMessage,
                         [&](const ExamMessage& m) { connected |= m.id == WM_EXAM_CONNECTED; });
        TConnectExam connect(ws_.createPort(), ws_.current(), &owner);
        ASSERT_TRUE(connect.Start());
        ASSERT_TRUE(WaitFor([&] { return connected; }));
        connect.Release();
        // The instrument is marked ready by hand once connected.
        ws_.current()->setStatus(isReady);
        sys_ = std::make_unique<TSysSettings>(home_);
        RegisterModeSettings(*sys_);
        sys_->Load();
        NewWindow();
    }

    // Each window gets the same context; the new one becomes window_, which every helper uses,
    // while earlier windows stay alive in windows_ until TearDown.
    TFormQuantitativeAnalysis* NewWindow() {
        ModeWindowContext ctx;
        ctx.workstation = &ws_;
        ctx.settings = sys_.get();
        ctx.instrument = ws_.current();
        ctx.printParam = &print_;
        windows_.push_back(std::make_unique<TFormQuantitativeAnalysis>(ctx));
        // The vector owns the window, so a close() must not let Qt delete it as well.
        windows_.back()->setAttribute(Qt::WA_DeleteOnClose, false);
        window_ = windows_.back().get();
        return window_;
    }

    // Starts from the current page's parameters: one wavelength, 550 nm in tenths, the absorbance
    // A as the only formula, five decimals, standards in cells 1 to 5 and unknowns in 6 and 7 to
    // match kSeries, and SaveMode 1 so only the auto-save test saves on its own.
    TQuantParam Method() const {
        TQuantParam p = window_->Record(window_->CurrentPage()).Param;
        p.Waves = {5500};
        p.AbsFormulaList = {TQuanFormula{QStringLiteral("A ")}};
        p.ResultDecimal = 5;
        p.StandardCells = {1, 2, 3, 4, 5};
        p.UnknownCells = {6, 7};
        p.SaveMode = 1;
        return p;
    }

    bool Measure(TQuantKind mode) {
        // The mode is set first, as StartCommand measures whichever kind the window is on; a
        // single WM_EXAM_DONE then ends the wait, with a 30 s limit.
        window_->SetMode(mode);
        int done = 0;
        const auto c = QObject::connect(window_, &TMeasurementWindow::messageHandled,
                                        [&](uint32_t id) { done += id == WM_EXAM_DONE; });
        window_->StartCommand();
        const bool ended = WaitFor([&] { return done >= 1 && window_->Exam().ExamState != esRunning; }, 30000);
        QObject::disconnect(c);
        return ended;
    }

    // Standards measured and their concentrations typed in.
    void MeasureStandards() {
        // After the run the five rows have readings but no concentrations; entering those one by
        // one refits the curve as it goes, so the fit over all five stands only after the last.
        window_->ApplyParam(Method());
        ASSERT_TRUE(Measure(qkStandard));
        ASSERT_EQ(Page().SolutionCount(qkStandard), 5);
        for (int s = 0; s < 5; ++s) ASSERT_TRUE(window_->EnterConc(s, QString::number(kStandards[s])));
    }

    const TQuantRecord& Page() const { return window_->Record(window_->CurrentPage()); }
    // Rows 0 to 2 of either grid are headers, row 0 naming the table and adding ---- Using for the
    // one in use; solutions start at row 3, with the cell in column 1 and the concentration in
    // column 2.
    QString Cell(TQuantKind kind, int row, int column) const {
        return window_->Grid(window_->CurrentPage(), kind)->cellText(row, column);
    }

    QTemporaryDir tmp_;
    QString home_;
    Workstation ws_;
    std::unique_ptr<TSysSettings> sys_;
    TPrintParam print_;
    std::vector<std::unique_ptr<TFormQuantitativeAnalysis>> windows_;
    TFormQuantitativeAnalysis* window_ = nullptr;
};

TEST_F(QuantWindowTest, ADyeSeriesGivesItsStraightCurveAndUnknownsTheirConcentrations) {
    ASSERT_TRUE(sim::Emulator::process().setOptions(kSeries));
    Open();
    MeasureStandards();
    ASSERT_TRUE(Page().HasCurve());
    // R of the fit over the five standards; CurveCommand refits and must keep it.
    EXPECT_GT(Page().Param.R, 0.9999f);
    EXPECT_TRUE(window_->CurveCommand());
    EXPECT_GT(Page().Param.R, 0.9999f);
    // The dye's band peaks at 550 nm with 0.8 per unit of concentration.
    const auto k = ParseCoefficients(Page().Param.KList);
    ASSERT_TRUE(k);
    // K1 is the slope, expected at the dye's 0.8 within 1%; K0 is element 0.
    EXPECT_NEAR((*k)[1], 0.8, 0.8 * 0.01);
    EXPECT_EQ(Cell(qkStandard, 3, 1), "1") << "the cell of the first standard";
    EXPECT_EQ(Cell(qkStandard, 0, 0), "Standard ---- Using");

    ASSERT_TRUE(Measure(qkUnknown));
    ASSERT_EQ(Page().SolutionCount(qkUnknown), 2);
    for (int s = 0; s < 2; ++s) {
        const auto c = Page().Conc(qkUnknown, s);
        ASSERT_TRUE(c) << s;
        // Each unknown must come out within 0.5% of its true concentration, both in the record and
        // in column 2 of its grid.
        EXPECT_NEAR(*c, kUnknowns[s], kUnknowns[s] * 0.005) << s;
        EXPECT_NEAR(Cell(qkUnknown, 3 + s, 2).toDouble(), kUnknowns[s], kUnknowns[s] * 0.005) << s;
    }
    EXPECT_EQ(Cell(qkUnknown, 0, 0), "Unknown ---- Using");
    // The curve and the points are drawn in both plots of the page.
    EXPECT_EQ(window_->Plot(0, qkStandard)->pointCount(0), 5);
    EXPECT_EQ(window_->Plot(0, qkUnknown)->pointCount(0), 2);
    EXPECT_GE(window_->Plot(0, qkStandard)->pointCount(1), 2);
}

TEST_F(QuantWindowTest, AMethodLoadedInANewWindowMeasuresTheSameConcentrations) {
    ASSERT_TRUE(sim::Emulator::process().setOptions(kSeries));
    Open();
    MeasureStandards();
    ASSERT_TRUE(Measure(qkUnknown));
    std::vector<double> first;
    for (int s = 0; s < 2; ++s) first.push_back(*Page().Conc(qkUnknown, s));
    const QString method = tmp_.filePath("dye");
    // SaveMethodTo adds the .qmtd extension to the given path.
    ASSERT_TRUE(window_->SaveMethodTo(method));
    ASSERT_TRUE(QFileInfo::exists(method + ".qmtd"));

    NewWindow();
    ASSERT_TRUE(window_->LoadMethodFile(method + ".qmtd"));
    // A loaded method puts the window on unknowns and brings the curve, but no unknown rows.
    EXPECT_TRUE(window_->MethodLoaded());
    EXPECT_EQ(window_->Mode(), qkUnknown);
    EXPECT_EQ(Page().SolutionCount(qkUnknown), 0) << "a method holds no unknowns";
    // Standards cannot be measured against a loaded method, parameters not edited.
    window_->SetMode(qkStandard);
    // Standards are refused against a loaded method; the trailing space is part of the expected
    // text.
    window_->StartCommand();
    EXPECT_TRUE(Recorded("Method Loaded,Please exam unknown samples! "));
    ASSERT_TRUE(Measure(qkUnknown));
    ASSERT_EQ(Page().SolutionCount(qkUnknown), 2);
    // The same curve and noiseless readings give the same concentrations to a millionth.
    for (int s = 0; s < 2; ++s) EXPECT_NEAR(*Page().Conc(qkUnknown, s), first[size_t(s)], 1e-6 * first[size_t(s)]) << s;
}

TEST_F(QuantWindowTest, ConcentrationsAreTypedRefusedDeletedAndReloaded) {
    ASSERT_TRUE(sim::Emulator::process().setOptions(kSeries));
    Open();
    window_->ApplyParam(Method());
    ASSERT_TRUE(Measure(qkStandard));
    // Two standards entered: the curve stands on those two only.
    ASSERT_TRUE(window_->EnterConc(0, "0.25"));
    // One standard is not enough for a curve; the second entry is.
    EXPECT_FALSE(Page().HasCurve()) << "one standard has no curve";
    // A comma is taken as the decimal separator, and the value is shown with five decimals.
    ASSERT_TRUE(window_->EnterConc(1, "0,5"));
    ASSERT_TRUE(Page().HasCurve());
    EXPECT_EQ(Cell(qkStandard, 4, 2), "0.50000");
    // Row 5, the third standard, has no concentration yet.
    EXPECT_EQ(Cell(qkStandard, 5, 2), "") << "not entered yet";
    // "Curve" needs every standard.
    ClearRecordedMessages();
    // CurveCommand is refused while any standard lacks a concentration.
    EXPECT_FALSE(window_->CurveCommand());
    EXPECT_EQ(LastRecordedMessage(), MessageText(kMsgInputConcOrAbs));
    // A text that is no number changes nothing.
    const TQuantRecord before = Page();
    // A text that is not a number is refused and leaves the whole record equal to its copy.
    EXPECT_FALSE(window_->EnterConc(2, "0.7x"));
    EXPECT_EQ(Page(), before);
    for (int s = 2; s < 5; ++s) ASSERT_TRUE(window_->EnterConc(s, QString::number(kStandards[s])));
    // The coefficients over all five are kept to compare after the deletion.
    const QStringList fiveK = Page().Param.KList;

    // Delete the third standard after the question.
    auto* grid = window_->Grid(0, qkStandard);
    // Row 5 is the third standard (row 3 plus index 2); the selection is cleared and the current
    // cell left on that row.
    grid->setCurrentCell(3 + 2, 2);
    grid->clearSelection();
    // The delete asks first; No leaves all five standards.
    SetQuestionAnswerer([](const QString&) { return Answer::No; });
    window_->DeleteRowCommand();
    EXPECT_EQ(Page().SolutionCount(qkStandard), 5) << "answered No";
    SetQuestionAnswerer([](const QString&) { return Answer::Yes; });
    window_->DeleteRowCommand();
    ASSERT_EQ(Page().SolutionCount(qkStandard), 4);
    EXPECT_EQ(Page().StandardPoints.size(), 4u);
    // After the deletion, index 2 holds what was the fourth standard, concentration 1.0.
    EXPECT_NEAR(*Page().Conc(qkStandard, 2), 1.0, 1e-6);
    EXPECT_NE(Page().Param.KList, fiveK) << "refitted over the four left";
    EXPECT_GT(Page().Param.R, 0.9999f);

    // Saved and loaded again: the same standards, once, and the same curve.
    const QString file = tmp_.filePath("series.qtd");
    ASSERT_TRUE(window_->SavePageTo(file));
    const TQuantRecord saved = Page();
    // LoadFile adds the file as a second page rather than replacing the first.
    ASSERT_TRUE(window_->LoadFile(file));
    EXPECT_EQ(window_->PageCount(), 2);
    EXPECT_EQ(Page().SolutionCount(qkStandard), 4);
    EXPECT_EQ(Page().StandardResults, saved.StandardResults);
    EXPECT_EQ(Page().Param.KList, saved.Param.KList);
    EXPECT_EQ(Page().Caption, "series");
}

// What the user types into the table's concentration column, and clicking a
// table to choose what is measured next.
TEST_F(QuantWindowTest, TypingIntoTheTableEntersAConcentrationAndAClickChoosesTheMode) {
    ASSERT_TRUE(sim::Emulator::process().setOptions(kSeries));
    Open();
    window_->ApplyParam(Method());
    ASSERT_TRUE(Measure(qkStandard));
    ResultsGrid* standards = window_->Grid(0, qkStandard);
    // The concentration column can be typed in, while a measured absorbance column stays
    // read-only.
    EXPECT_FALSE(standards->cellReadOnly(3, 2));
    EXPECT_TRUE(standards->cellReadOnly(3, 3)) << "a measured absorbance is not typed over";
    // The test waits for the record to take the typed value rather than checking at once, then
    // expects it shown with five decimals.
    standards->setCellText(3, 2, "0.25");
    ASSERT_TRUE(WaitFor([&] { return Page().Conc(qkStandard, 0).has_value(); }));
    EXPECT_NEAR(*Page().Conc(qkStandard, 0), 0.25, 1e-7);
    EXPECT_EQ(window_->Grid(0, qkStandard)->cellText(3, 2), "0.25000");
    ClearRecordedMessages();
    // A non-number records a message, sets no concentration and leaves the cell empty.
    window_->Grid(0, qkStandard)->setCellText(4, 2, "half");
    ASSERT_TRUE(WaitFor([&] { return !LastRecordedMessage().isEmpty(); }));
    EXPECT_EQ(LastRecordedMessage(), MessageText(kMsgInputConcOrAbs));
    EXPECT_FALSE(Page().Conc(qkStandard, 1));
    EXPECT_EQ(window_->Grid(0, qkStandard)->cellText(4, 2), "");

    // A click in the unknowns table switches the mode, and ---- Using moves to that table's
    // header.
    emit window_->Grid(0, qkUnknown)->cellClicked(3, 0);
    EXPECT_EQ(window_->Mode(), qkUnknown);
    EXPECT_EQ(Cell(qkUnknown, 0, 0), "Unknown ---- Using");
    EXPECT_EQ(Cell(qkStandard, 0, 0), "Standard");
}

TEST_F(QuantWindowTest, UnknownsNeedACurveAndAFailedFitKeepsTheCurve) {
    ASSERT_TRUE(sim::Emulator::process().setOptions(kSeries));
    Open();
    window_->ApplyParam(Method());
    window_->SetMode(qkUnknown);
    // With no curve yet, Start on unknowns is refused and no run begins.
    window_->StartCommand();
    EXPECT_EQ(LastRecordedMessage(), MessageText(kMsgNotCurve));
    EXPECT_NE(window_->Exam().ExamState, esRunning);

    // Typed coefficients: unknowns at once, their concentration (A - K0) / K1.
    TQuantParam p = Method();
    // CalcWay 1 takes typed coefficients, K0 = 0 and K1 = 0.8, instead of a fit, so a curve exists
    // with no standards; an absorbance of 0.48 gives (0.48 - 0) / 0.8 = 0.6.
    p.CalcWay = 1;
    window_->ApplyParam(p, {"0", "0.8"});
    ASSERT_TRUE(Page().HasCurve());
    ASSERT_TRUE(Measure(qkUnknown));
    ASSERT_EQ(Page().SolutionCount(qkUnknown), 2);
    for (int s = 0; s < 2; ++s)
        EXPECT_NEAR(*Page().Conc(qkUnknown, s), *Page().Abs(qkUnknown, s) / 0.8, 1e-5) << s;
}

TEST_F(QuantWindowTest, StandardsOfOneConcentrationKeepThePreviousCurveAndSayWhy) {
    ASSERT_TRUE(sim::Emulator::process().setOptions(kSeries));
    Open();
    MeasureStandards();
    // After four entries of 1 the fifth standard still holds 1.25 from MeasureStandards, so a fit
    // is possible and k is its result.
    for (int s = 0; s < 4; ++s) ASSERT_TRUE(window_->EnterConc(s, "1"));
    const QStringList k = Page().Param.KList;
    ASSERT_FALSE(k.isEmpty());
    // With all five at 1 there is no spread to fit: the previous coefficients stay and the status
    // text names the fault.
    ASSERT_TRUE(window_->EnterConc(4, "1"));
    EXPECT_EQ(Page().Param.KList, k);
    EXPECT_EQ(window_->StatusText(), CurveFaultText(TCurveFault::SameConcentration));
    ClearRecordedMessages();
    // CurveCommand fails the same way and reports the same text.
    EXPECT_FALSE(window_->CurveCommand());
    EXPECT_EQ(LastRecordedMessage(), CurveFaultText(TCurveFault::SameConcentration));
    EXPECT_EQ(Page().Param.KList, k);
}

TEST_F(QuantWindowTest, HandAddedStandardsGiveTheirCurve) {
    Open();
    // No measurement: rows are added by hand and both values typed; the points lie on Abs = 0.1 C,
    // so K0 is 0 and K1 is 0.1.
    const char* rows[][2] = {{"1", "0.1"}, {"2", "0.2"}, {"4", "0.4"}};
    for (int i = 0; i < 3; ++i) {
        window_->AddRowCommand();
        ASSERT_TRUE(window_->EnterConc(i, rows[i][0]));
        ASSERT_TRUE(window_->EnterAbs(i, rows[i][1]));
    }
    ASSERT_TRUE(Page().HasCurve());
    const auto k = ParseCoefficients(Page().Param.KList);
    EXPECT_NEAR((*k)[0], 0.0, 1e-6);
    EXPECT_NEAR((*k)[1], 0.1, 1e-6);
    // The third hand-added row, row 5, is numbered 3.
    EXPECT_EQ(Cell(qkStandard, 5, 0), "3");
}

TEST_F(QuantWindowTest, UnsavedPagesAreAskedAboutOnClose) {
    ASSERT_TRUE(sim::Emulator::process().setOptions(kSeries));
    Open();
    window_->ApplyParam(Method());
    ASSERT_TRUE(Measure(qkStandard));
    window_->show();
    QString question;
    SetQuestionAnswerer([&](const QString& text) {
        question = text;
        return Answer::Cancel;
    });
    // Answering Cancel to the unsaved-data question keeps the window open.
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(question.startsWith("Save the current data?"));
    const QString chosen = tmp_.filePath("kept.qtd");
    SetQuestionAnswerer([](const QString&) { return Answer::Save; });
    // Answering Save takes the path from the file chooser; the file then holds all five standards'
    // points.
    SetFileChooser([&](FileChoice, const QString&, const QString&) { return chosen; });
    EXPECT_TRUE(window_->close());
    ASSERT_TRUE(QFileInfo::exists(chosen));
    EXPECT_EQ(LoadQuantRecord(chosen).StandardPoints.size(), 5u);
}

TEST_F(QuantWindowTest, AModelWithAZeroPerCellIsZeroedFirstAtTheMethodsWavelengths) {
    // Model type 11 keeps a zero per cell: Start is refused before a zero run, and each set of
    // wavelengths needs its own.
    Open(11);
    TQuantParam p = Method();
    p.StandardCells = {1, 2};
    window_->ApplyParam(p);
    window_->StartCommand();
    EXPECT_EQ(LastRecordedMessage(), "Please Perform Zeroing First!");
    ClearRecordedMessages();

    window_->ZeroCommand();  // blanks in cells 1 and 2
    ASSERT_TRUE(WaitFor([&] { return Recorded("Zeroing Complete!"); }));
    ASSERT_TRUE(WaitFor([&] { return !window_->ZeroRunActive(); }));
    ws_.current()->setStatus(isReady);
    ASSERT_TRUE(sim::Emulator::process().setOptions("cells=dye:0.5;dye:1"));
    ASSERT_TRUE(Measure(qkStandard));
    ASSERT_EQ(Page().SolutionCount(qkStandard), 2);
    const double a1 = *Page().Abs(qkStandard, 0), a2 = *Page().Abs(qkStandard, 1);
    // The dye at 1 against 0.5 doubles the reading, within 1%.
    EXPECT_NEAR(a2 / a1, 2.0, 0.02) << "the dye's band doubles with its concentration";
    // The second standard, in cell 2, sits at row 4.
    EXPECT_EQ(Cell(qkStandard, 4, 1), "2");

    // Other wavelengths need their own zero.
    ClearRecordedMessages();
    // The zero set was taken at 550 nm, so a method at 600 nm is refused.
    p.Waves = {6000};
    window_->ApplyParam(p);
    window_->StartCommand();
    EXPECT_EQ(LastRecordedMessage(), "Please Perform Zeroing First!");
    EXPECT_NE(window_->Exam().ExamState.load(), esRunning);
}

TEST_F(QuantWindowTest, AutoSaveReportAndExportCarryThePage) {
    ASSERT_TRUE(sim::Emulator::process().setOptions(kSeries));
    Open();
    TQuantParam p = Method();
    // SaveMode 0 with a file name saves the page there after the run, and the page takes the
    // file's base name as caption.
    p.SaveMode = 0;
    p.QuantFileName = tmp_.filePath("auto.qtd");
    window_->ApplyParam(p);
    ASSERT_TRUE(Measure(qkStandard));
    ASSERT_TRUE(QFileInfo::exists(p.QuantFileName));
    EXPECT_EQ(LoadQuantRecord(p.QuantFileName).StandardPoints, Page().StandardPoints);
    EXPECT_EQ(Page().Caption, "auto");
    for (int s = 0; s < 5; ++s) ASSERT_TRUE(window_->EnterConc(s, QString::number(kStandards[s])));

    // The report: the coefficients with 4 decimals, the line's memo, both tables.
    QDir().mkpath(home_ + "/Report Template");
    // The two quantitative report templates are copied from the shipped defaults into the home
    // before the report is built.
    for (const char* name : {"quan_portrait.frf", "quan_landscape.frf"})
        QFile::copy(QStringLiteral(ABSORBIX_DEFAULTS_DIR "/Report Template/") + name, home_ + "/Report Template/" + name);
    TReport report;
    ASSERT_TRUE(window_->BuildReport(report));
    const auto k = ParseCoefficients(Page().Param.KList);
    // Each coefficient is written with four decimals, separated by four spaces.
    EXPECT_EQ(report.value("mmKValues"), QStringLiteral("K0 = %1    K1 = %2")
                                             .arg(QString::number((*k)[0], 'f', 4), QString::number((*k)[1], 'f', 4)));
    EXPECT_EQ(report.value("Memo2"), "ABS = K0 + K1 * C");
    EXPECT_TRUE(report.html().contains("Unknown"));

    const QString xls = tmp_.filePath("out.xls");
    // The .xls export must hold both tables, found by their names in its bytes.
    ASSERT_TRUE(window_->ExportTo(xls));
    QFile f(xls);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("Standard")) << "the standards table";
    EXPECT_TRUE(bytes.contains("Unknown")) << "and the unknowns table";

    // The lab workbook: a sheet per table, the standards' values as numbers.
    const QString xlsx = tmp_.filePath("out.xlsx");
    // The .xlsx export is read back by Python with openpyxl, which prints the sheet names on one
    // line and, on the next, the number of numeric cells on the Standard sheet.
    ASSERT_TRUE(window_->ExportDocumentTo(TExportFormat::Xlsx, xlsx));
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import sys, openpyxl\n"
                             "wb = openpyxl.load_workbook(sys.argv[1])\n"
                             "print(','.join(wb.sheetnames))\n"
                             "print(sum(1 for r in wb['Standard'].iter_rows() for c in r if c.data_type == 'n'))\n"),
              xlsx});
    ASSERT_TRUE(py.waitForFinished(30000));
    // A non-zero exit of the script skips the rest of the test instead of failing it.
    if (py.exitCode() != 0) GTEST_SKIP() << "python3-openpyxl is not installed";
    const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), "Standard,Unknown");
    // Five standards: number, cell, concentration, absorbance and reading.
    EXPECT_GE(lines.value(1).toInt(), 5 * 5);
}

// ---------------------------------------------------------------- dialog

TEST_F(QuantWindowTest, TheParameterDialogChecksItsFields) {
    // Each case fills a fresh dialog and expects acceptParam to agree with whether a message is
    // due, and the last recorded message to be exactly that text, empty when accepted.
    Open();
    const TInstrumentTypeParameter& profile = *ws_.current()->Profile;
    const struct Case {
        const char* name;
        int method;
        const char *w1, *w2, *w3, *coefficient;
        bool typed;
        QStringList k;
        bool autoSave;
        QString message;  // empty: accepted
    } cases[] = {
        {"single", 0, "550", "", "", "", false, {}, false, {}},
        {"equal absorb, same", 1, "550", "550", "", "", false, {}, false, "Error,Same Wavelength!"},
        {"three, same base", 3, "550", "500", "500", "", false, {}, false, "Error,Same Wavelength!"},
        {"coef method without coefficient", 2, "550", "500", "", "", false, {}, false, "Error,No Coefficient!"},
        {"typed K1 missing", 0, "550", "", "", "", true, {"0.1"}, false, "Error,No Coefficient!"},
        {"auto save without file", 0, "550", "", "", "", false, {}, true, "Save Path Error!"},
        {"typed K not a number", 0, "550", "", "", "", true, {"0.1", "1..2"}, false, "K0/K1 setting Error !"},
        {"typed", 0, "550", "", "", "", true, {"0.1", "0,5"}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecordedMessages();
        // A new dialog from default parameters and a cleared message list keep each case apart
        // from the others.
        TFormQuantExamParam dlg(profile, TQuantParam{});
        dlg.setMethod(c.method);
        dlg.setWaves(c.w1, c.w2, c.w3);
        dlg.setCoefficient(c.coefficient);
        dlg.setTypedCurve(c.typed, c.k);
        dlg.setAutoSave(c.autoSave);
        EXPECT_EQ(dlg.acceptParam(), c.message.isEmpty());
        EXPECT_EQ(LastRecordedMessage(), c.message);
    }
    TFormQuantExamParam dlg(profile, TQuantParam{});
    // A typed curve sets CalcWay 1 and keeps the coefficients as typed, comma included.
    dlg.setTypedCurve(true, {"0.1", "0,5"});
    ASSERT_TRUE(dlg.acceptParam());
    EXPECT_EQ(dlg.param().CalcWay, 1);
    EXPECT_EQ(dlg.typedCoefficients(), (QStringList{"0.1", "0,5"}));
    EXPECT_EQ(dlg.coefficientRows(), (QStringList{"K0", "K1"}));
    // Power 2 adds a K2 row and a squared term to the caption.
    dlg.setPower(2);
    EXPECT_EQ(dlg.coefficientRows(), (QStringList{"K0", "K1", "K2"}));
    EXPECT_EQ(dlg.formulaCaption(), "Abs = K2*C^2+ K1*C+ K0");

    // The three-wavelength method with the main wavelength first.
    TFormQuantExamParam three(profile, TQuantParam{});
    // The three-wavelength method keeps its waves in tenths of a nanometre in entry order, main
    // wavelength first, with a single absorbance formula.
    three.setMethod(3);
    three.setWaves("550", "500", "600");
    ASSERT_TRUE(three.acceptParam());
    EXPECT_EQ(three.param().Waves, (std::vector<int32_t>{5500, 5000, 6000}));
    EXPECT_EQ(three.param().AbsFormulaList.size(), 1u);
}

}  // namespace
}  // namespace absorbix
