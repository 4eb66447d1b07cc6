// The acidity window: an indicator titration on the emulator (noise off)
// whose pairs lie on the indicator's own curve and whose drawn curve passes
// through every pair; the curve on hand-built pages (a straight line
// through two pairs, an acidity of 0, repeated acidities, one pair with and
// without the origin); typed acidities, deleted samples, saved and loaded
// pages (a gap in the acidities is never filled with a made-up value), and
// the parameter dialog's formulas and checks.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "emulator/emulator.h"
#include "emulator/indicator_sample.h"
#include "gui/gui_wait.h"
#include "instrument/connect_exam.h"
#include "instrument/dialogs/form_cell.h"
#include "instrument/instrument_tables.h"
#include "instrument/qt_exam_owner.h"
#include "instrument/workstation.h"
#include "kit/measurement_plot.h"
#include "kit/message_box.h"
#include "kit/report.h"
#include "kit/results_grid.h"
#include "modes/acidity/acidity_journal.h"
#include "modes/acidity/acidity_record_file.h"
#include "modes/acidity/acidity_table.h"
#include "modes/acidity/window/form_acidity_param.h"
#include "modes/acidity/window/form_acidity_scan.h"
#include "modes/mode_settings.h"
#include "records/ini_file.h"
#include "records/print_param.h"
#include "records/sys_settings.h"
#include "shell/main_window.h"

namespace absorbix {
namespace {

using test::WaitFor;
using W = TFormAcidityScan;

bool Recorded(const QString& text) {
    for (const RecordedMessage& m : RecordedMessages())
        if (m.text == text) return true;
    return false;
}

// A page read at one wavelength: one sample per absorbance.
TAcidityRecord HandPage(const std::vector<double>& absorbances, const std::vector<float>& acidity,
                        bool zeroInsert = false) {
    TAcidityRecord r;
    r.Param.Waves = {6000};
    r.Param.Formulas = {TFormula{QString(), QStringLiteral("A ")}};
    r.Param.ResultDecimal = 4;
    r.Param.ZeroInsert = zeroInsert;
    int cell = 1;
    for (double a : absorbances) {
        TExamPoint pt;
        pt.X = 6000;
        pt.Time = cell++;
        pt.Reference = 1.0f;
        pt.Ratio = static_cast<float>(std::pow(10.0, -a));
        pt.Sample = pt.Ratio;
        r.Points.push_back(pt);
    }
    r.Acidity = acidity;
    return r;
}

class AcidityWindowTest : public testing::Test {
protected:
    void SetUp() override {
        SetMessageBoxRecording(true);
        ClearRecordedMessages();
        Tables().reset();
        sim::Emulator::process().reset();
        TMeasurementWindow::SetDialogRunner([](QDialog& d) {
            if (auto* cell = qobject_cast<TFormCell*>(&d)) {
                cell->okClicked();
                return cell->result();
            }
            return int(QDialog::Accepted);
        });
        SetQuestionAnswerer([](const QString&) { return Answer::Yes; });
    }
    void TearDown() override {
        window_.reset();
        TMeasurementWindow::SetDialogRunner({});
        SetQuestionAnswerer({});
        ClearRecordedMessages();
        SetMessageBoxRecording(false);
        Tables().reset();
        sim::Emulator::process().reset();
    }

    void Open(int typeId, int cellCount = 8) {
        ASSERT_TRUE(tmp_.isValid());
        home_ = tmp_.filePath("home");
        QDir().mkpath(home_ + "/Instrument Settings");
        IniFile profile;
        profile.writeInt("General", "TypeID", typeId);
        profile.writeString("General", "Name", "Model");
        profile.writeInt("Cell", "AutoCell", 1);
        profile.writeInt("Cell", "CellCount", cellCount);
        profile.writeInt("Wave", "WaveType", typeId == 40 ? 1 : 0);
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
        sys_ = std::make_unique<TSysSettings>(home_);
        RegisterModeSettings(*sys_);
        sys_->Load();
        ModeWindowContext ctx;
        ctx.workstation = &ws_;
        ctx.settings = sys_.get();
        ctx.instrument = ws_.current();
        ctx.printParam = &print_;
        window_ = std::make_unique<TFormAcidityScan>(ctx);
        window_->setAttribute(Qt::WA_DeleteOnClose, false);
    }

    bool Measure() {
        int done = 0;
        const auto c = QObject::connect(window_.get(), &TMeasurementWindow::messageHandled,
                                        [&](uint32_t id) { done += id == WM_EXAM_DONE; });
        window_->StartCommand();
        const bool ended = WaitFor(
            [&] { return done >= 1 && window_->Exam().ExamState != esRunning && !window_->RepeatWaiting(); }, 60000);
        QObject::disconnect(c);
        return ended;
    }

    // Loads a hand-built page through a file, as "Load..." does.
    void LoadPage(const TAcidityRecord& r, const QString& name = "hand.adt") {
        const QString file = tmp_.filePath(name);
        SaveAcidityRecord(file, r);
        ASSERT_TRUE(window_->LoadFile(file));
    }

    QString Cell(int row, int column) const { return window_->Grid(window_->CurrentPage())->cellText(row, column); }

    // The drawn curve's value at x (the point of the drawn line nearest x).
    std::optional<double> DrawnAt(double x) const {
        QCPGraph* g = window_->Plot()->channel(W::kCurveChannel);
        std::optional<double> y;
        double best = 1e-3;
        for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it)
            if (std::abs(it->key - x) < best) best = std::abs(it->key - x), y = it->value;
        return y;
    }
    int Drawn(int channel) const { return window_->Plot()->pointCount(channel); }

    QTemporaryDir tmp_;
    QString home_;
    Workstation ws_;
    std::unique_ptr<TSysSettings> sys_;
    TPrintParam print_;
    std::unique_ptr<TFormAcidityScan> window_;
};

// Seven buffers from pH 4 to 10 of an indicator with pKa 7 in cells 1 to 7
// of the eight-cell changer (the last cell holds the reference), read at
// its base band: each sample's value is the indicator's absorbance
// at its pH, and the curve drawn through the typed pH values passes through
// every pair. The page saved and loaded again is the same page.
TEST_F(AcidityWindowTest, AnIndicatorTitrationGivesPairsOnItsOwnCurveAndTheCurveThroughThem) {
    QStringList cells;
    for (int ph = 4; ph <= 10; ++ph) cells << QStringLiteral("indicator:%1:7").arg(ph);
    ASSERT_TRUE(sim::Emulator::process().setOptions(("cells=" + cells.join(';')).toStdString()));
    Open(40);
    TFormAcidityParam dlg(*ws_.current()->Profile, window_->Exam().GetParam());
    dlg.setMethod(0);
    dlg.setWaves(600);
    ASSERT_TRUE(dlg.acceptParam());
    TAcidityParam p = dlg.param();
    p.ResultDecimal = 5;
    p.SampleCells = {1, 2, 3, 4, 5, 6, 7};
    window_->ApplyParam(p);
    ASSERT_TRUE(Measure());
    ASSERT_EQ(window_->Record(0).SampleCount(), 7);
    EXPECT_EQ(Cell(0, W::acFirstWave), "WL(nm)");
    EXPECT_EQ(Cell(1, W::acFirstWave), "600");
    EXPECT_EQ(Cell(1, W::acAcidity), "PH");
    for (int s = 0; s < 7; ++s) {
        SCOPED_TRACE(s);
        const double own = sim::IndicatorSample(4.0 + s, 7.0).absorbance(600, 0);
        EXPECT_EQ(Cell(2 + s, W::acIndex), QString::number(s + 1));
        EXPECT_NEAR(Cell(2 + s, W::acValue).toDouble(), own, 0.005 * own);
        EXPECT_TRUE(Cell(2 + s, W::acAcidity).isEmpty());
        EXPECT_FALSE(window_->Grid(0)->cellReadOnly(2 + s, W::acAcidity));
        EXPECT_TRUE(window_->Grid(0)->cellReadOnly(2 + s, W::acValue));
    }
    // Not every acidity typed yet: no curve.
    ClearRecordedMessages();
    EXPECT_FALSE(window_->CurveCommand());
    EXPECT_TRUE(Recorded("Please enter the acidity values!"));
    for (int s = 0; s < 7; ++s) window_->TypeAcidity(s, QString::number(4 + s));
    EXPECT_EQ(window_->Record(0).Acidity, (std::vector<float>{4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Drawn(W::kPairChannel), 7);
    ASSERT_TRUE(window_->CurveCommand());
    for (const auto& [x, y] : window_->Record(0).Pairs()) {
        const auto drawn = DrawnAt(x);
        ASSERT_TRUE(drawn) << x;
        EXPECT_NEAR(*drawn, y, 1e-6) << x;
    }
    // Another acidity takes the curve away until "Curve" again.
    window_->TypeAcidity(3, "7.5");
    EXPECT_EQ(Drawn(W::kCurveChannel), 0);
    EXPECT_FLOAT_EQ(window_->Record(0).Acidity[3], 7.5f);

    const QString file = tmp_.filePath("titration.adt");
    ASSERT_TRUE(window_->SavePageTo(file));
    const TAcidityRecord measured = window_->Record(0);
    ASSERT_TRUE(window_->LoadFile(file));
    ASSERT_EQ(window_->PageCount(), 2);
    EXPECT_EQ(window_->Record(1).Points, measured.Points);
    EXPECT_EQ(window_->Record(1).Acidity, measured.Acidity);
    EXPECT_EQ(window_->Record(1).Param.Waves, measured.Param.Waves);
    EXPECT_EQ(window_->Record(1).Param.Formulas, measured.Param.Formulas);
    EXPECT_EQ(AcidityTable(window_->Record(1)), AcidityTable(measured));
    // A loaded page comes with its curve.
    EXPECT_TRUE(DrawnAt(7.5).has_value());
}

// The curve on pages of known pairs: a straight line through two pairs
// (acidities 1 and 3, values 0.2 and 0.6: y = 0.2 x), the same with an
// acidity of 0, repeated acidities refused, and one pair drawn only as the
// level line from the origin with "Insert Zero".
TEST_F(AcidityWindowTest, TheCurveGoesThroughThePairsOrSaysWhyNot) {
    Open(10);
    const struct {
        const char* name;
        std::vector<double> values;
        std::vector<float> acidity;
        bool zeroInsert;
        bool drawn;
        std::vector<std::pair<double, double>> on;  // points of the drawn line
        const char* message;
    } cases[] = {
        {"line", {0.2, 0.6}, {1, 3}, false, true, {{2.0, 0.4}, {5.0, 1.0}, {0.5, 0.1}}, nullptr},
        {"zero acidity", {0.1, 0.5}, {0, 2}, false, true, {{0.0, 0.1}, {1.0, 0.3}, {4.0, 0.9}}, nullptr},
        {"repeated", {0.2, 0.6}, {3, 3}, false, false, {}, "Two samples have the same acidity value, the curve cannot be drawn!"},
        {"one pair", {0.4}, {5}, false, false, {}, nullptr},
        {"one pair from the origin", {0.4}, {5}, true, true, {{0.0, 0.0}, {2.0, 0.4}, {9.0, 0.4}}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearRecordedMessages();
        LoadPage(HandPage(c.values, c.acidity, c.zeroInsert), QString::fromLatin1(c.name) + ".adt");
        EXPECT_EQ(window_->CurveCommand(), c.drawn);
        EXPECT_EQ(Drawn(W::kCurveChannel) > 0, c.drawn);
        EXPECT_EQ(Drawn(W::kPairChannel), static_cast<int>(c.values.size()));
        for (const auto& [x, y] : c.on) {
            const auto drawn = DrawnAt(x);
            ASSERT_TRUE(drawn) << x;
            EXPECT_NEAR(*drawn, y, 1e-4) << x;
        }
        if (c.message) EXPECT_TRUE(Recorded(QString::fromLatin1(c.message)));
        else EXPECT_TRUE(RecordedMessages().empty()) << LastRecordedMessage().toStdString();
    }
}

// Typed acidities: a text that is no number changes nothing; a sample left
// without an acidity before one with an acidity makes a save fail with a
// message (no value is made up for it and no file is written); a sample
// deleted takes its acidity with it; a file that cannot be read changes no
// page.
TEST_F(AcidityWindowTest, TypedAciditiesAreKeptAsTypedAndNeverMadeUp) {
    Open(10);
    LoadPage(HandPage({0.1, 0.3, 0.5}, {}));
    ClearRecordedMessages();
    window_->TypeAcidity(0, "abc");
    EXPECT_TRUE(Recorded("The acidity must be a number!"));
    EXPECT_TRUE(window_->Record(0).Acidity.empty());
    EXPECT_TRUE(Cell(2, W::acAcidity).isEmpty());

    window_->TypeAcidity(0, "4");
    window_->TypeAcidity(2, "8");
    ClearRecordedMessages();
    const QString gap = tmp_.filePath("gap.adt");
    EXPECT_FALSE(window_->SavePageTo(gap));
    EXPECT_TRUE(Recorded("Sample 2 has no acidity value. Enter it before saving."));
    EXPECT_FALSE(QFile::exists(gap));
    EXPECT_TRUE(window_->PageUnsaved(0));

    // The last samples may lack theirs: the file holds fewer values.
    window_->TypeAcidity(2, "");
    ASSERT_TRUE(window_->SavePageTo(tmp_.filePath("first.adt")));
    const TAcidityRecord saved = LoadAcidityRecord(tmp_.filePath("first.adt"));
    EXPECT_EQ(saved.Acidity, std::vector<float>{4});
    EXPECT_EQ(saved.SampleCount(), 3);

    window_->TypeAcidity(1, "6");
    window_->Grid(0)->setCurrentCell(2, W::acValue);
    window_->DeleteCommand();
    EXPECT_EQ(window_->Record(0).SampleCount(), 2);
    EXPECT_EQ(window_->Record(0).Acidity, std::vector<float>{6});
    EXPECT_EQ(Cell(2, W::acValue), "0.3000");
    EXPECT_EQ(Cell(2, W::acNumber), "1");

    const TAcidityRecord before = window_->Record(0);
    QFile damaged(tmp_.filePath("damaged.adt"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not an acidity file");
    damaged.close();
    ClearRecordedMessages();
    EXPECT_FALSE(window_->LoadFile(tmp_.filePath("damaged.adt")));
    EXPECT_FALSE(RecordedMessages().empty());
    EXPECT_EQ(window_->PageCount(), 1);
    EXPECT_EQ(window_->Record(0), before);
}

// "Auto Save " writes the page when the run ends; the report holds the
// table's rows.
TEST_F(AcidityWindowTest, AutoSaveWritesThePageAndTheReportHoldsTheTable) {
    ASSERT_TRUE(sim::Emulator::process().setOptions("cells=indicator:6:7;indicator:8:7"));
    Open(40);
    TAcidityParam p = window_->Exam().GetParam();
    p.Waves = {6000};
    p.SampleCells = {1, 2};
    p.SaveMode = 0;
    p.AcidityFileName = tmp_.filePath("auto.txt");
    window_->ApplyParam(p);
    ASSERT_TRUE(Measure());
    const TAcidityRecord saved = LoadAcidityRecord(tmp_.filePath("auto.adt"));
    EXPECT_EQ(window_->Record(0).SampleCount(), 2);
    EXPECT_EQ(saved.Points, window_->Record(0).Points);
    EXPECT_EQ(window_->Record(0).Caption, QStringLiteral("auto"));
    EXPECT_FALSE(window_->PageUnsaved(0));

    QDir().mkpath(home_ + "/Report Template");
    for (const char* name : {"quan_portrait.frf", "quan_landscape.frf"})
        QFile::copy(QStringLiteral(ABSORBIX_DEFAULTS_DIR "/Report Template/") + name, home_ + "/Report Template/" + name);
    window_->TypeAcidity(0, "6");
    window_->TypeAcidity(1, "8");
    // The CSV export: the typed pH and the measured value on one row.
    ASSERT_TRUE(window_->ExportDocumentTo(TExportFormat::Csv, tmp_.filePath("page.csv")));
    QFile csv(tmp_.filePath("page.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QByteArray text = csv.readAll();
    EXPECT_TRUE(text.contains(",8," + Cell(3, W::acValue).toUtf8() + ",")) << text.toStdString();
    TReport report;
    ASSERT_TRUE(window_->BuildReport(report));
    const QString html = report.html();
    for (const QString& text : {QStringLiteral("PH"), QStringLiteral("600"), Cell(2, W::acValue), Cell(3, W::acValue)})
        EXPECT_TRUE(html.contains(text)) << text.toStdString();
}

// The dialog builds each method's formula over its wavelengths and refuses
// what cannot be measured; a new method opens a new page when the newest
// page holds readings, and keeps an empty one.
TEST_F(AcidityWindowTest, TheParameterDialogBuildsTheMethodAndRefusesWhatCannotBeMeasured) {
    Open(10);
    TFormAcidityParam dlg(*ws_.current()->Profile, window_->Exam().GetParam());
    dlg.setMethod(3);
    EXPECT_EQ(dlg.shownFields(), (std::array<bool, 4>{true, true, true, false}));
    dlg.setWaves(500, 450, 550);
    ASSERT_TRUE(dlg.acceptParam());
    EXPECT_EQ(dlg.param().Waves, (std::vector<int32_t>{5000, 4500, 5500}));
    ASSERT_EQ(dlg.param().Formulas.size(), 1u);
    EXPECT_TRUE(dlg.param().Formulas[0].Title.isEmpty());
    // A straight background under the band gives 0: the value at 500 nm
    // minus the line through 450 and 550 nm.
    EXPECT_EQ(dlg.param().Formulas[0].Content, QStringLiteral("A - (B + (C - B) * (500 - 450) / (550 - 450))"));
    dlg.setMethod(2);
    EXPECT_EQ(dlg.shownFields(), (std::array<bool, 4>{true, true, false, true}));
    dlg.setCoefficient("0.5");
    ASSERT_TRUE(dlg.acceptParam());
    EXPECT_EQ(dlg.param().Formulas[0].Content, QStringLiteral("A - 0.5 * B"));

    const struct {
        int method;
        int main, base1, base2;
        QString coefficient;
        bool autoSave;
        const char* message;
    } refused[] = {
        {1, 500, 500, 0, "1", false, "Error,Same Wavelength!"},
        {3, 500, 450, 500, "1", false, "Error,Same Wavelength!"},
        {2, 500, 450, 0, "", false, "Error,No Coefficient!"},
        {2, 500, 450, 0, "1)*B+(2", false, "Error,Not A Number!"},
        {0, 500, 0, 0, "1", true, "Save Path Error!"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.message);
        ClearRecordedMessages();
        TFormAcidityParam d(*ws_.current()->Profile, window_->Exam().GetParam());
        d.setMethod(c.method);
        d.setWaves(c.main, c.base1, c.base2);
        d.setCoefficient(c.coefficient);
        d.setAutoSave(c.autoSave, {});
        EXPECT_FALSE(d.acceptParam());
        EXPECT_TRUE(Recorded(QString::fromLatin1(c.message)));
    }

    // An empty newest page takes the new method; one with readings does not.
    TAcidityParam p = dlg.param();
    window_->ApplyParam(p);
    EXPECT_EQ(window_->PageCount(), 1);
    EXPECT_EQ(window_->Record(0).Param.Waves, p.Waves);
    LoadPage(HandPage({0.2}, {}));  // into the empty page
    ASSERT_EQ(window_->PageCount(), 1);
    window_->ApplyParam(p);
    EXPECT_EQ(window_->PageCount(), 2);
    EXPECT_EQ(window_->CurrentPage(), 1);
    EXPECT_EQ(Cell(1, W::acFirstWave + 1), "450");
}

// A run cut short comes back from its journal on a page of its own, with
// its method, no acidity values, and counts as unsaved.
TEST_F(AcidityWindowTest, ARecoveredRunFillsAnUnsavedPage) {
    Open(10);
    LoadPage(HandPage({0.2, 0.6}, {1, 3}));
    TAcidityRecord run = HandPage({0.25, 0.5, 0.75}, {});
    run.Param.ConcUnit = 1;
    TJournalContents journal;
    DescribeAcidityJournal(run.Param, journal.Header);
    journal.Points = run.Points;
    ASSERT_TRUE(window_->RecoverRun(journal));
    ASSERT_EQ(window_->PageCount(), 2);
    EXPECT_EQ(window_->CurrentPage(), 1);
    EXPECT_EQ(window_->Record(1).Points, run.Points);
    EXPECT_TRUE(window_->Record(1).Acidity.empty());
    EXPECT_EQ(window_->Record(1).Param.ConcUnit, 1);
    EXPECT_EQ(Cell(4, W::acValue), "0.7500");
    EXPECT_TRUE(window_->PageUnsaved(1));
    EXPECT_TRUE(window_->Record(1).Caption.contains(QStringLiteral("recovered")));
    EXPECT_FALSE(window_->RecoverRun(TJournalContents{}));
}

// The model with a zero per cell: Start asks for the zeroing first; "Zero"
// at the method's wavelength, then each zeroed cell is a sample of its own.
TEST_F(AcidityWindowTest, TheModelWithAZeroPerCellZeroesFirst) {
    Open(11);
    TAcidityParam p = window_->Exam().GetParam();
    p.Waves = {6000};
    p.SampleCells = {1, 2};
    window_->ApplyParam(p);
    window_->StartCommand();
    EXPECT_TRUE(Recorded(QStringLiteral("Please Perform Zeroing First!")));
    window_->ZeroCommand();  // blanks in cells 1 and 2
    ASSERT_TRUE(WaitFor([&] { return Recorded(QStringLiteral("Zeroing Complete!")); }));
    ASSERT_TRUE(WaitFor([&] { return !window_->ZeroRunActive(); }));
    ws_.current()->setStatus(isReady);
    ASSERT_TRUE(sim::Emulator::process().setOptions("cells=indicator:5:7;indicator:9:7"));
    ASSERT_TRUE(Measure());
    ASSERT_EQ(window_->Record(0).SampleCount(), 2);
    EXPECT_EQ(Cell(2, W::acIndex), "1");
    EXPECT_EQ(Cell(3, W::acIndex), "2");
    const double low = sim::IndicatorSample(5, 7).absorbance(600, 0);
    const double high = sim::IndicatorSample(9, 7).absorbance(600, 0);
    EXPECT_NEAR(window_->Record(0).FormulaValue(0).value_or(-1), low, 0.005 * high);
    EXPECT_NEAR(window_->Record(0).FormulaValue(1).value_or(-1), high, 0.005 * high);
}

// An acidity file opened from the main window comes up in the acidity
// window with its pairs and curve; a file that is no page opens nothing
// and leaves the window's pages as they were.
TEST(AcidityMainWindow, AnAdtFileOpensInTheAcidityWindow) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString home = tmp.filePath("home");
    QDir().mkpath(home + "/Instrument Settings");
    IniFile profile;
    profile.writeInt("General", "TypeID", 10);
    profile.writeString("General", "Name", "Model");
    profile.writeInt("Cell", "CellCount", 6);
    profile.writeInt("WaveRange", "Min", 190);
    profile.writeInt("WaveRange", "Max", 1100);
    ASSERT_TRUE(profile.save(home + "/Instrument Settings/type10.ini"));
    IniFile settings;
    settings.writeInt("Language", "LanguageType", 1);
    settings.writeInt("Instrument", "Count", 1);
    settings.writeInt("Instrument", "Instrument0SN", 12345678);
    settings.writeInt("Instrument", "Instrument0TypeID", 10);
    ASSERT_TRUE(settings.save(home + "/Settings.ini"));
    SetMessageBoxRecording(true);
    sim::Emulator::process().reset();

    const TAcidityRecord page = HandPage({0.2, 0.6}, {1, 3});
    const QString file = tmp.filePath("titration.adt");
    SaveAcidityRecord(file, page);
    QFile notAPage(tmp.filePath("empty.adt"));
    ASSERT_TRUE(notAPage.open(QIODevice::WriteOnly));
    notAPage.write("BZDA");
    notAPage.close();

    TFormMain::Options o;
    o.home = home;
    o.port = QStringLiteral("sim");
    {
        TFormMain main(o);
        main.show();
        QApplication::processEvents();
        auto* window = qobject_cast<TFormAcidityScan*>(main.OpenDataFile(file));
        ASSERT_NE(window, nullptr);
        const TAcidityRecord& shown = window->Record(window->CurrentPage());
        EXPECT_EQ(shown.Caption, "titration");
        EXPECT_EQ(shown.Points, page.Points);
        EXPECT_EQ(shown.Acidity, page.Acidity);
        // y = 0.2 x through (1, 0.2) and (3, 0.6).
        const auto curve = window->DrawnCurve(window->CurrentPage());
        ASSERT_TRUE(curve);
        EXPECT_NEAR(curve->At(2.0).value_or(-1), 0.4, 1e-6);
        ClearRecordedMessages();
        main.OpenDataFile(tmp.filePath("empty.adt"));
        EXPECT_FALSE(RecordedMessages().empty());
        EXPECT_EQ(window->PageCount(), 1);
        EXPECT_EQ(window->Record(0).Points, page.Points);
    }
    ClearRecordedMessages();
    SetMessageBoxRecording(false);
}

}  // namespace
}  // namespace absorbix
