// Quantitative and kinetics runs and their journals: a journal cut short
// (copied as it stood at a reported point, what a crash then leaves) gives
// back exactly the points written by then, bit for bit, each where the run
// put it, and the data file rebuilt from it holds the run's parameters.
// Expected values: the emulated samples' absorbances through the
// instrument model (noise off), hand computation, and the run's own stored
// points.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <cstring>

#include "emulator/emulator.h"
#include "emulator/emulator_options.h"
#include "emulator/instrument_model.h"
#include "instrument/recording_owner.h"
#include "instrument/serial_port.h"
#include "modes/journal_modes.h"
#include "modes/kinetics/kinetics_exam.h"
#include "modes/kinetics/kinetics_journal.h"
#include "modes/kinetics/kinetics_record_file.h"
#include "modes/quant/quant_exam.h"
#include "modes/quant/quant_journal.h"
#include "modes/quant/quant_record_file.h"
#include "records/run_journal_reader.h"

using namespace absorbix;
using namespace std::chrono_literals;
using absorbix::sim::Emulator;

namespace {

std::shared_ptr<TInstrumentRec> MakeInstrument(int typeId, int cellCount) {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = static_cast<int16_t>(typeId);
    profile->CellCount = static_cast<int16_t>(cellCount);
    profile->AutoCell = true;
    profile->Name = QStringLiteral("Bench %1").arg(typeId);
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    rec->SerialNo = 4711;
    rec->LinkByte = 1;
    rec->setStatus(isReady);
    return rec;
}

std::shared_ptr<SerialPort> SimPort(const std::string& options) {
    return std::shared_ptr<SerialPort>(CreateSerialPort("sim:noise=0," + options));
}

bool SameBits(const TExamPoint& a, const TExamPoint& b) {
    return a.X == b.X && a.Time == b.Time && a.GainA == b.GainA && a.GainB == b.GainB &&
           std::memcmp(&a.Reference, &b.Reference, 4) == 0 && std::memcmp(&a.Sample, &b.Sample, 4) == 0 &&
           std::memcmp(&a.Ratio, &b.Ratio, 4) == 0 && std::memcmp(&a.Dark, &b.Dark, 4) == 0 &&
           std::memcmp(&a.Factor, &b.Factor, 4) == 0;
}

// What the program reads for a flat sample at `nm` on model 40.
double Through(double absorbance, double nm) {
    sim::EmulatorOptions o;
    sim::ApplyOptionText("model=40,cellcount=6", o);
    return sim::InstrumentModel(o).noiselessAbsorbance(absorbance, nm);
}

QStringList Journals(const QString& home) { return QDir(home + "/Temp").entryList({"*.abj"}, QDir::Files); }

// Runs to its end, resuming at the zeroing; false when it did not end.
bool RunToEnd(TExam& exam, RecordingOwner& owner) {
    for (;;) {
        const auto m = owner.next(30s);
        if (!m || m->id == WM_EXAM_LINK_LOST) return false;
        if (m->id == WM_ZEROING_DONE) exam.Resume();
        if (m->id == WM_EXAM_DONE) return true;
    }
}

class RunJournalModesTest : public ::testing::Test {
protected:
    void SetUp() override { Emulator::process().reset(); }
    void TearDown() override { Emulator::process().reset(); }
};

TEST_F(RunJournalModesTest, AQuantitativeJournalCutShortGivesBackTheReadingsWrittenAndResultsOfWholeSolutionsOnly) {
    QTemporaryDir home;
    RecordingOwner owner;
    ASSERT_TRUE(Emulator::process().setOptions("cells=flat:0.5;flat:1;flat:2"));
    TQuantExam exam(SimPort("model=40,cellcount=6"), MakeInstrument(40, 6), &owner, home.path());
    TQuantParam p = exam.GetParam();
    p.Waves = {5000, 6000};
    p.StandardCells = {1, 2, 3};
    p.AbsFormulaList = {{"A"}, {"A+B"}};
    p.MethodName = "Two waves";
    exam.SetParam(p);
    exam.SetMode(qkStandard);
    exam.SetRunOption(1);
    // The journal as it stood at the third reading: the first standard
    // whole, the second with its first wavelength only.
    const QString left = home.filePath("left.abj");
    owner.setListener([&](const ExamMessage& m) {
        if (m.id == WM_EXAM_POINT && m.index == 2) QFile::copy(exam.JournalPath(), left);
    });
    ASSERT_TRUE(exam.Start());
    ASSERT_TRUE(RunToEnd(exam, owner)) << "the run did not end";
    EXPECT_TRUE(Journals(home.path()).isEmpty()) << "a run that ended left its journal";

    TJournalContents j;
    ASSERT_EQ(ReadRunJournal(left, j), TJournalRead::Read);
    EXPECT_EQ(j.Header.Mode, "quant");
    EXPECT_EQ(QuantJournalKind(j), qkStandard);
    const TJournalMode* mode = FindJournalMode(j.Header.Mode);
    ASSERT_TRUE(mode);
    const QString qtd = home.filePath("recovered.qtd");
    mode->WriteDataFile(j, qtd);
    const TQuantRecord r = LoadQuantRecord(qtd, home.path());
    EXPECT_EQ(r.Param.Waves, p.Waves);
    EXPECT_EQ(r.Param.AbsFormulaList, p.AbsFormulaList);
    EXPECT_EQ(r.Param.StandardCells, p.StandardCells);
    EXPECT_EQ(r.Param.MethodName, p.MethodName);
    EXPECT_TRUE(r.UnknownPoints.empty());
    ASSERT_EQ(r.StandardPoints.size(), 3u);
    const TQuantRecord page = exam.Page();
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(SameBits(r.StandardPoints[i], page.StandardPoints[i])) << i;
    EXPECT_EQ(r.Cell(qkStandard, 0), 1);
    EXPECT_EQ(r.Cell(qkStandard, 1), 2);
    // Results for the whole solution only: "A" and "A+B" of cell 1.
    ASSERT_EQ(r.StandardResults.size(), 2u);
    ASSERT_TRUE(r.StandardResults[0].Abs && r.StandardResults[1].Abs);
    EXPECT_NEAR(*r.StandardResults[0].Abs, Through(0.5, 500), 1e-4);
    EXPECT_NEAR(*r.StandardResults[1].Abs, Through(0.5, 500) + Through(0.5, 600), 1e-4);
    EXPECT_EQ(r.StandardResults[1], page.StandardResults[1]);
    EXPECT_FALSE(r.StandardResults[1].Conc);
}

TEST_F(RunJournalModesTest, AnUnknownsJournalGivesEachWholeUnknownItsConcentrationOnTheRunsCurve) {
    QTemporaryDir home;
    RecordingOwner owner;
    ASSERT_TRUE(Emulator::process().setOptions("cells=flat:0.5;flat:1"));
    TQuantExam exam(SimPort("model=40,cellcount=6"), MakeInstrument(40, 6), &owner, home.path());
    TQuantParam p = exam.GetParam();
    p.Waves = {5000};
    p.UnknownCells = {1, 2};
    p.AbsFormulaList = {{"A"}};
    p.PowerCount = 1;
    p.KList = {"0.1", "2"};  // Abs = 0.1 + 2 C
    p.CalcWay = 1;
    exam.SetParam(p);
    exam.SetMode(qkUnknown);
    exam.SetRunOption(1);
    const QString left = home.filePath("left.abj");
    owner.setListener([&](const ExamMessage& m) {
        if (m.id == WM_EXAM_POINT && m.index == 1) QFile::copy(exam.JournalPath(), left);
    });
    ASSERT_TRUE(exam.Start());
    ASSERT_TRUE(RunToEnd(exam, owner));

    TJournalContents j;
    ASSERT_EQ(ReadRunJournal(left, j), TJournalRead::Read);
    const TQuantRecord r = QuantRecordFromJournal(j);
    EXPECT_TRUE(r.StandardPoints.empty());
    ASSERT_EQ(r.UnknownPoints.size(), 2u);
    EXPECT_EQ(r.Param.KList, p.KList);
    EXPECT_EQ(r.Param.CalcWay, 1);
    for (int s = 0; s < 2; ++s) {
        SCOPED_TRACE(s);
        const double abs = Through(s == 0 ? 0.5 : 1.0, 500);
        ASSERT_TRUE(r.Conc(qkUnknown, s));
        EXPECT_NEAR(*r.Conc(qkUnknown, s), (abs - 0.1) / 2, 1e-4);
        EXPECT_EQ(*r.Result(qkUnknown, s), *exam.Page().Result(qkUnknown, s));
    }
}

// The parameters a quantitative or kinetics run starts with come back
// whole, including what their Settings.ini sections do not keep.
TEST(RunJournalParamsTest, ARunsParametersComeBackWhole) {
    TQuantRecord page;
    TQuantParam& q = page.Param;
    q.ResultType = 1;
    q.ResultDecimal = 4;
    q.ScanSpeed = 1;
    q.MethodName = "Nitrite, 540 nm";
    q.Waves = {5400, 6000, 4500};
    q.ReferScanRepeat = true;
    q.Note = " two lines\nand an edge space ";
    q.KList = {"0.0100", "1.25e-1", "-3"};
    q.PowerCount = 2;
    q.CalcTarget = 0;
    q.ConcUnit = 2;
    q.CalcWay = 2;
    q.ZeroInsert = true;
    q.ReferCellNo = 6;
    q.FirstCell = 4;
    q.StandardCells = {1, 3};
    q.UnknownCells = {2, 5};
    q.ExamMethod = 3;
    q.AbsFormulaList = {{"A-B"}, {"A - (B+C)/2"}, {"A"}};
    q.ConcFormulas = {{"A*2.5"}, {"(A-B)/0.37"}};
    q.R = 0.99912345f;
    q.ScanMode = 1;
    q.SaveMode = 0;
    q.QuantFileName = "/data/Nitrit ü.qtd";
    q.ReapeatTimes = 7;
    q.TimeInterval = 9;
    for (TQuantKind kind : {qkStandard, qkUnknown}) {
        TJournalContents j;
        DescribeQuantJournal(page, kind, j.Header);
        EXPECT_EQ(QuantRecordFromJournal(j).Param, q) << j.Header.Params.toStdString();
        EXPECT_EQ(QuantJournalKind(j), kind);
    }

    TKineticsExamParam k;
    k.ResultType = 2;
    k.ResultDecimal = 4;
    k.ScanSpeed = 2;
    k.WaveLength = 3405;
    k.TimeInternal = 7;
    k.TimeCount = 3600;
    k.ResultMin = -0.123456f;
    k.ResultMax = 2.718281828459045;
    k.TestReferTimes = 3;
    k.ReferCellNo = 6;
    k.SampleCell = 2;  // a single-cell model's sample place, not the first of SampleCells
    k.SampleCells = {1};
    k.ScanMode = 2;
    k.SaveMode = 0;
    k.KinetFileName = "/data/enzyme.knd";
    k.ReapeatTimes = 4;
    k.TimeInterval = 30;
    k.Overlay = true;
    TJournalContents j;
    DescribeKineticsJournal(k, j.Header);
    EXPECT_EQ(KineticsRecordFromJournal(j).Param, k) << j.Header.Params.toStdString();
}

// A quadratic curve has two concentrations for one absorbance; the run
// takes the one on the side of the curve its standards lie on, and so must
// a page recovered without them. Abs = 4 C - C^2 with standards at C = 2.5
// and 4 (the falling side): Abs 3 is C = 3 there (C = 1 on the rising side).
TEST(RunJournalParamsTest, UnknownsOnAFallingQuadraticCurveKeepTheStandardsSide) {
    TQuantRecord page;
    page.Param.Waves = {5000};
    page.Param.AbsFormulaList = {{"A"}};
    page.Param.PowerCount = 2;
    page.Param.KList = {"0", "4", "-1"};
    page.StandardResults = {TQuantResult{2.5f, 3.75f}, TQuantResult{4.0f, 0.0f}};
    TJournalContents j;
    DescribeQuantJournal(page, qkUnknown, j.Header);
    TExamPoint reading;
    reading.X = 5000;
    reading.Ratio = 0.001f;  // Abs 3
    j.Points = {reading};
    const TQuantRecord r = QuantRecordFromJournal(j);
    ASSERT_TRUE(r.Conc(qkUnknown, 0));
    EXPECT_NEAR(*r.Conc(qkUnknown, 0), 3.0, 1e-4);
}

TEST_F(RunJournalModesTest, AKineticsJournalCutShortInItsSecondCellGivesBackThePointsWrittenCellByCell) {
    QTemporaryDir home;
    RecordingOwner owner;
    ASSERT_TRUE(Emulator::process().setOptions("cells=blank;flat:0.25;flat:1.5"));
    TKineticsExam exam(SimPort("model=40,cellcount=6"), MakeInstrument(40, 6), &owner, home.path());
    TKineticsExamParam p = exam.GetParam();
    p.WaveLength = 5000;
    p.TimeInternal = 1;
    p.TimeCount = 1;  // two time points per cell
    p.SampleCells = {2, 3};
    p.SampleCell = 2;
    p.ResultType = dmAbs;
    exam.SetParam(p);
    exam.SetForceReference(true);
    exam.SetRunOption(1);
    // The journal as it stood at the first point of the second cell.
    const QString left = home.filePath("left.abj");
    int reported = 0;
    owner.setListener([&](const ExamMessage& m) {
        if (m.id == WM_EXAM_POINT && ++reported == 3) QFile::copy(exam.JournalPath(), left);
    });
    ASSERT_TRUE(exam.Start());
    ASSERT_TRUE(RunToEnd(exam, owner));
    EXPECT_TRUE(Journals(home.path()).isEmpty());

    TJournalContents j;
    ASSERT_EQ(ReadRunJournal(left, j), TJournalRead::Read);
    EXPECT_EQ(j.Header.Mode, "kinetics");
    EXPECT_EQ(j.Breaks, std::vector<int>{2});
    // The data file: the three points as measured, the run's parameters.
    const TJournalMode* mode = FindJournalMode(j.Header.Mode);
    ASSERT_TRUE(mode);
    const QString knd = home.filePath("recovered.knd");
    mode->WriteDataFile(j, knd);
    const TKineticsRecord r = LoadKineticsRecord(knd, home.path());
    EXPECT_EQ(r.Param.WaveLength, 5000);
    EXPECT_EQ(r.Param.TimeCount, 1);
    EXPECT_EQ(r.Param.SampleCell, 2);
    ASSERT_EQ(r.Size(), 3);
    {
        auto l = exam.Data->lock();
        for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(SameBits(r.Points[i], exam.Data->Points[i])) << i;
    }
    EXPECT_EQ(r.Xs(), (std::vector<double>{0, 1, 0}));
    // A page per cell: cell 3's one point, its own value.
    const TKineticsRecord cell3 = KineticsRecordFromJournal(j, 1);
    EXPECT_EQ(cell3.Param.SampleCells, std::vector<int32_t>{3});
    EXPECT_EQ(cell3.Param.SampleCell, 3);
    ASSERT_EQ(cell3.Size(), 1);
    EXPECT_NEAR(cell3.Value(0), Through(1.5, 500), 1e-4);
    EXPECT_NEAR(KineticsRecordFromJournal(j, 0).Value(1), Through(0.25, 500), 1e-4);
}

}  // namespace
