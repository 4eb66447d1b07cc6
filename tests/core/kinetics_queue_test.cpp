// Queues of the kinetics run, command by command, for every model and data
// mode; the points each model prepares before its queue runs; and what
// Start and Restart do with the reference.
#include <gtest/gtest.h>

#include <QStringList>

#include "instrument/exam_messages.h"
#include "instrument/recording_owner.h"
#include "modes/kinetics/kinetics_exam.h"

using namespace absorbix;

namespace {

// Builds an instrument with TypeID, CellCount, WaveType and AutoCell on. In the queue cases below,
// model 10 with waveType 1 reads with D and with waveType 0 reads with S.
std::shared_ptr<TInstrumentRec> MakeInstrument(int typeId, int cellCount = 6, uint8_t waveType = 0) {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = static_cast<int16_t>(typeId);
    profile->CellCount = static_cast<int16_t>(cellCount);
    profile->WaveType = waveType;
    profile->AutoCell = true;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    return rec;
}

// One token per record: "speed2", "ref7", "cell3", "gc", "w3400", "gw",
// "T" (%T), "S" (single), "D" (double), "askS", "askB", "B" (black), "zd",
// "cd", "wait2".
QString Render(const std::vector<TExamCmd>& queue) {
    // Renders one token per command, so whole queues compare as strings. The wavelength is decoded
    // from the payload (3400 for QueueParam), and a wait shows bytes[3]. An unknown kind renders
    // as "?n", so any extra command still makes the comparison fail.
    QStringList out;
    for (const TExamCmd& c : queue) {
        switch (c.kind()) {
        case ctSetSpeed: out << QStringLiteral("speed%1").arg(c.param1()); break;
        case ctSetReferCellPos: out << QStringLiteral("ref%1").arg(c.param1()); break;
        case ctSetSampleCellPos: out << QStringLiteral("cell%1").arg(c.param1()); break;
        case ctGetSampleCellPos: out << "gc"; break;
        case ctSetWaveLength: out << QStringLiteral("w%1").arg(DecodeWave(c.payload())); break;
        case ctGetWaveLength: out << "gw"; break;
        case ctPercentT: out << "T"; break;
        case ctSingleExam: out << "S"; break;
        case ctDoubleExam: out << "D"; break;
        case ctPromptSample: out << "askS"; break;
        case ctPromptBlack: out << "askB"; break;
        case ctBlackExam: out << "B"; break;
        case ctZeroingDone: out << "zd"; break;
        case ctCellDone: out << "cd"; break;
        case ctWait: out << QStringLiteral("wait%1").arg(c.bytes[3]); break;
        default: out << QStringLiteral("?%1").arg(c.kind()); break;
        }
    }
    return out.join(' ');
}

// TimeInternal 2, TimeCount 5: the time points 0, 2 and 4.
QString Loop(const char* measure) {
    QStringList out;
    for (int i = 0; i < 3; ++i) out << QStringLiteral("%1 wait2").arg(measure);
    return out.join(' ');
}

// Fixes speed 2, wavelength 3400, interval 2, count 5, cell 5 and reference cell 7, so the
// rendered tokens speed2, w3400, ref7 and cell5 are predictable. The mode and cells are set per
// case.
TKineticsExamParam QueueParam(const TKineticsExamParam& base) {
    TKineticsExamParam p = base;
    p.ScanSpeed = 2;
    p.WaveLength = 3400;
    p.TimeInternal = 2;
    p.TimeCount = 5;
    p.SampleCell = 5;
    p.ReferCellNo = 7;
    return p;
}

// positionSample is passed to SetRunOption. For models 11 and 192, a 1 adds position steps such as
// askS before the first cell, or cell1 in energy mode on 192.
struct QueueCase {
    const char* name;
    int typeId;
    uint8_t waveType;
    uint8_t mode;
    std::vector<int32_t> cells;
    uint8_t positionSample;
    bool referenceDone;
    QString expected;
};

class KineticsQueueTest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(KineticsQueueTest, BuildsTheQueueOfItsModelAndMode) {
    const QueueCase& c = GetParam();
    TKineticsExam exam(nullptr, MakeInstrument(c.typeId, 6, c.waveType), nullptr);
    TKineticsExamParam p = QueueParam(exam.GetParam());
    p.ResultType = c.mode;
    p.SampleCells = c.cells;
    exam.SetParam(p);
    exam.SetRunOption(c.positionSample);
    exam.ReferenceDone = c.referenceDone;
    // Energy mode has its own builder; every other mode goes through BuildQueue. The builder is
    // called directly, so nothing is prepared or sent.
    if (c.mode == dmEnergy)
        exam.BuildEnergyQueue();
    else
        exam.BuildQueue();
    EXPECT_EQ(Render(exam.QueueSnapshot()).toStdString(), c.expected.toStdString());
}

// Built once, at the fixed three time points, for the expected strings below.
const QString S = Loop("S"), D = Loop("D");

INSTANTIATE_TEST_SUITE_P(
    Models, KineticsQueueTest,
    ::testing::Values(
        // Zeroing per cell: no wavelength, no reference pass.
        QueueCase{"Type11Abs", 11, 0, dmAbs, {1, 3}, 1, false, "speed2 askS cell1 gc " + S + " cd cell3 gc " + S},
        QueueCase{"Type11TransNoPosition", 11, 0, dmTrans, {2}, 0, false, "speed2 cell2 gc " + S},
        QueueCase{"Type11NoCells", 11, 0, dmAbs, {}, 1, false, ""},
        // One %T per cell in the holder's last place, before the cells.
        QueueCase{"Type40Abs", 40, 0, dmAbs, {1, 2, 3}, 1, false,
                  "speed2 cell6 gc w3400 gw T w3400 gw T w3400 gw T zd cell1 gc " + S + " cd cell2 gc " + S +
                      " cd cell3 gc " + S},
        QueueCase{"Type40ReferenceDone", 40, 0, dmTrans, {1, 2}, 0, true, "speed2 cell1 gc " + S + " cd cell2 gc " + S},
        QueueCase{"Type40NoCells", 40, 0, dmAbs, {}, 1, false, ""},
        // Wavelength by hand, reference whole with the black block, no speed.
        QueueCase{"Type192Abs", 192, 0, dmAbs, {1}, 1, false, "w3400 ref1 T askB B cell1 " + S},
        QueueCase{"Type192Repeat", 192, 0, dmAbs, {1}, 0, true, S},
        QueueCase{"Type70Abs", 70, 0, dmAbs, {1}, 1, false, "speed2 ref7 w3400 gw T cell5 " + S},
        QueueCase{"Type70ReferenceDone", 70, 0, dmTrans, {1}, 1, true, "speed2 cell5 " + S},
        QueueCase{"OtherDouble", 10, 1, dmAbs, {1}, 0, false, "speed2 ref7 w3400 gw T " + D},
        QueueCase{"EnergyType11", 11, 0, dmEnergy, {1, 2}, 1, false,
                  "speed2 w3400 gw askS cell1 gc " + D + " cd cell2 gc " + D},
        QueueCase{"EnergyType40", 40, 0, dmEnergy, {3}, 1, false, "speed2 w3400 gw cell3 gc " + D},
        QueueCase{"EnergyType40NoCells", 40, 0, dmEnergy, {}, 1, false, ""},
        QueueCase{"EnergyType192", 192, 0, dmEnergy, {1}, 1, false, "speed2 w3400 cell1 " + S},
        QueueCase{"EnergyType192Repeat", 192, 0, dmEnergy, {1}, 0, false, "speed2 " + S},
        // Another model sets the wavelength before its first reading.
        QueueCase{"EnergyOtherSingle", 10, 0, dmEnergy, {1}, 1, false, "speed2 w3400 gw cell5 " + S},
        QueueCase{"EnergyOtherDouble", 10, 1, dmEnergy, {1}, 0, false, "speed2 w3400 gw " + D}),
    [](const auto& info) { return std::string(info.param.name); });

// The count is end / step + 1 for a positive step and an end of at least zero. For example, (2, 9)
// gives 4 + 1 = 5 and (60, 59) gives 1, while a zero or negative step or a negative end gives 0.
TEST(KineticsTimePoints, CountIncludesZeroAndTheEndOnTheStep) {
    struct {
        int step, end, count;
    } cases[] = {{2, 9, 5}, {2, 10, 6}, {1, 0, 1}, {1, 600, 601}, {60, 59, 1},
                 // No step, or a negative end: no points instead of a loop
                 // without end.
                 {0, 10, 0}, {-1, 10, 0}, {1, -1, 0}};
    for (auto c : cases) EXPECT_EQ(TKineticsExamData::TimePointCount(c.step, c.end), c.count) << c.step << " " << c.end;
}

// ---- points prepared before a run ----

// The stored zeroing of cells {1, 2, 3}: three time points each; the
// reference tells cell and time apart (cell x 1000 + t).
TKineticsZeroing ThreeCellZeroing() {
    // The block order follows Cells: three points for cell 1, then cell 2, then cell 3. A
    // reference such as 2004 tells you it was copied from cell 2 at 4 s.
    TKineticsZeroing z;
    z.Cells = {1, 2, 3};
    for (int cell = 1; cell <= 3; ++cell)
        for (int t : {0, 2, 4}) {
            TExamPoint p;
            p.Time = t;
            p.GainA = 4;
            p.GainB = 5;
            p.Reference = static_cast<float>(cell * 1000 + t);
            p.Dark = 0.5f;
            z.Points.push_back(p);
        }
    return z;
}

struct PrepareCase {
    const char* name;
    int typeId;
    uint8_t mode;
    std::vector<int32_t> cells;
    // An empty list means no prepared points, as for a cell outside the zeroing.
    std::vector<int> times;         // Time of every prepared point
    std::vector<float> references;  // Reference of every point (empty: all 0)
};

class KineticsPrepareTest : public ::testing::TestWithParam<PrepareCase> {};

// Start with no port builds the queue and prepares the points; the test reads those points before
// anything is measured.
TEST_P(KineticsPrepareTest, PreparesThePointsOfItsModel) {
    const PrepareCase& c = GetParam();
    TKineticsExam exam(nullptr, MakeInstrument(c.typeId, 6), nullptr);
    TKineticsExamParam p = QueueParam(exam.GetParam());
    p.ResultType = c.mode;
    p.SampleCells = c.cells;
    exam.SetParam(p);
    exam.SetZeroing(ThreeCellZeroing());
    exam.Start();  // no port: the queue is built, nothing runs
    const TExamPointList& pts = exam.KineticsData().Points;
    std::vector<int> times;
    std::vector<float> refs;
    for (const TExamPoint& pt : pts) {
        times.push_back(pt.Time);
        refs.push_back(pt.Reference);
    }
    EXPECT_EQ(times, c.times);
    EXPECT_EQ(refs, c.references.empty() ? std::vector<float>(c.times.size(), 0.0f) : c.references);
}

const std::vector<int> T3{0, 2, 4};
// Repeats 0, 2, 4 once per block, so Times(3) gives nine times.
std::vector<int> Times(int blocks) {
    std::vector<int> t;
    for (int b = 0; b < blocks; ++b) t.insert(t.end(), T3.begin(), T3.end());
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Models, KineticsPrepareTest,
    ::testing::Values(
        // As many cells as the zeroing: its points in order.
        PrepareCase{"Type11SameCount", 11, dmAbs, {3, 1, 2}, Times(3),
                    {1000, 1002, 1004, 2000, 2002, 2004, 3000, 3002, 3004}},
        // Fewer cells: each cell the block of its own place in the zeroing.
        PrepareCase{"Type11ChosenCells", 11, dmTrans, {3, 1}, Times(2), {3000, 3002, 3004, 1000, 1002, 1004}},
        PrepareCase{"Type11CellNotZeroed", 11, dmAbs, {4}, {}, {}},
        PrepareCase{"Type11Energy", 11, dmEnergy, {1, 2}, Times(2), {}},
        PrepareCase{"Type40", 40, dmAbs, {1, 2, 3}, Times(3), {}},
        PrepareCase{"Type70", 70, dmAbs, {1, 2}, Times(1), {}},
        PrepareCase{"Type192", 192, dmTrans, {1}, Times(1), {}},
        // Any other model prepares one cell's points, so its answers land.
        PrepareCase{"OtherModel", 10, dmAbs, {1}, Times(1), {}},
        PrepareCase{"OtherModelEnergy", 10, dmEnergy, {1}, Times(1), {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Cell 2 takes the second zeroing block, so its points keep the stored gains 4 and 5 and dark 0.5,
// while the sample starts at zero.
TEST(KineticsPrepare, ZeroingPointsKeepTheirGainsAndDark) {
    TKineticsExam exam(nullptr, MakeInstrument(11, 6), nullptr);
    TKineticsExamParam p = QueueParam(exam.GetParam());
    p.SampleCells = {2};
    exam.SetParam(p);
    exam.SetZeroing(ThreeCellZeroing());
    exam.Start();
    const TExamPointList& pts = exam.KineticsData().Points;
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[1].GainA, 4);
    EXPECT_EQ(pts[1].GainB, 5);
    EXPECT_EQ(pts[1].Dark, 0.5f);
    EXPECT_EQ(pts[1].Sample, 0.0f);
}

TEST(KineticsPrepare, PrepareTimePointsRepeatsTheTimes) {
    TKineticsExamData d;
    // Step 2 and end 9 give the five times 0, 2, 4, 6, 8, repeated three times for 15 points. A
    // repeat count of 0 is treated as 1.
    d.PrepareTimePoints(2, 9, 3);
    ASSERT_EQ(d.Points.size(), 15u);
    EXPECT_EQ(d.Points[4].Time, 8);
    EXPECT_EQ(d.Points[5].Time, 0);
    EXPECT_EQ(d.Points[14].Time, 8);
    d.Clear();
    d.PrepareTimePoints(2, 9, 0);  // at least once
    EXPECT_EQ(d.Points.size(), 5u);
}

// ---- Start and Restart ----

class KineticsRestartTest : public ::testing::Test {
protected:
    // Speed 1 makes the rendered queue start with speed1. Run option 0 adds no position prompt.
    void SetUp() override {
        TKineticsExamParam p = QueueParam(exam.GetParam());
        p.ScanSpeed = 1;
        exam.SetParam(p);
        exam.SetRunOption(0);
    }
    // A finished run: its points with references and samples, saved.
    void FinishRun() {
        auto& d = exam.KineticsData();
        for (TExamPoint& pt : d.Points) {
            pt.Reference = 1000;
            pt.GainA = 3;
            pt.Sample = 500;
            pt.Ratio = 0.5f;
        }
        d.Count = static_cast<int32_t>(d.Points.size());
        d.SavePoints();
    }
    TKineticsExam exam{nullptr, MakeInstrument(10), nullptr};
};

// A start after a stop must not trust the old reference: ReferenceDone is cleared, and ref7, the
// wavelength and %T come back before the readings.
TEST_F(KineticsRestartTest, StartMeasuresTheReferenceAfterAStop) {
    exam.ReferenceDone = true;
    exam.ExamState = esStopped;
    exam.Start();
    EXPECT_FALSE(exam.ReferenceDone);
    EXPECT_EQ(Render(exam.QueueSnapshot()).toStdString(), ("speed1 ref7 w3400 gw T " + Loop("S")).toStdString());
}

// After a saved run, Restart keeps the reference and gains on each point but clears the sample and
// ratio and sets Count to 0. The queue is then only the speed and the readings.
TEST_F(KineticsRestartTest, RestartReusesTheReferenceWithoutAPause) {
    exam.Start();
    FinishRun();
    exam.Restart();
    EXPECT_TRUE(exam.ReferenceDone);
    EXPECT_EQ(Render(exam.QueueSnapshot()).toStdString(), ("speed1 " + Loop("S")).toStdString());
    const auto& pts = exam.KineticsData().Points;
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[2].Time, 4);
    EXPECT_EQ(pts[2].Reference, 1000.0f);
    EXPECT_EQ(pts[2].GainA, 3);
    EXPECT_EQ(pts[2].Sample, 0.0f);
    EXPECT_EQ(pts[2].Ratio, 0.0f);
    EXPECT_EQ(exam.KineticsData().Count, 0);
}

// Three cases each make Restart measure the reference again: a forced reference, TestReferTimes
// above 1, and no saved points. The references on the points then start at zero.
TEST_F(KineticsRestartTest, RepeatedOrForcedReferenceIsMeasuredAgain) {
    struct {
        uint16_t testReferTimes;
        bool force;
        bool saved;
    } cases[] = {{1, true, true}, {3, false, true}, {1, false, false}};
    for (auto c : cases) {
        exam.Start();
        if (c.saved) FinishRun();
        else exam.KineticsData().SavedPoints.clear();
        TKineticsExamParam p = exam.GetParam();
        p.TestReferTimes = c.testReferTimes;
        exam.SetParam(p);
        exam.SetForceReference(c.force);
        exam.Restart();
        EXPECT_FALSE(exam.ReferenceDone);
        const auto& pts = exam.KineticsData().Points;
        ASSERT_EQ(pts.size(), 3u);
        EXPECT_EQ(pts[0].Reference, 0.0f);
        EXPECT_EQ(Render(exam.QueueSnapshot()).toStdString(), ("speed1 ref7 w3400 gw T " + Loop("S")).toStdString());
    }
}

// Restart on model 11 copies cell 2's zeroing block again, with reference 2000 at 0 s, wiping the
// sample written in between. The queue has no reference pass.
TEST(KineticsRestartType11, TakesTheZeroingAgainAndKeepsReferenceDone) {
    TKineticsExam exam(nullptr, MakeInstrument(11, 6), nullptr);
    TKineticsExamParam p = QueueParam(exam.GetParam());
    p.SampleCells = {2};
    exam.SetParam(p);
    exam.SetZeroing(ThreeCellZeroing());
    exam.Start();
    exam.KineticsData().Points[0].Sample = 7;
    exam.Restart();
    const auto& pts = exam.KineticsData().Points;
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[0].Reference, 2000.0f);
    EXPECT_EQ(pts[0].Sample, 0.0f);
    EXPECT_EQ(Render(exam.QueueSnapshot()).toStdString(), ("speed2 cell2 gc " + Loop("S")).toStdString());
}

// ---- answers into the prepared points ----

std::vector<uint8_t> Reference(uint8_t gainA, uint8_t gainB, float value) {
    std::vector<uint8_t> b{gainA, gainB, 0, 0, 0, 0};
    EncodeFloat(value, b.data() + 2);
    return b;
}

// The float sits in the first four bytes of the eight, and the calls pass a length of 4.
std::vector<uint8_t> Value(float value) {
    std::vector<uint8_t> b(8, 0);
    EncodeFloat(value, b.data());
    return b;
}

TEST(KineticsData, EveryReferenceAnswerSetsAllPoints) {
    TKineticsExamData d;
    // Step 1, end 2 and three repeats give nine points. Each reference answer overwrites all of
    // them, so the last answer, 1000, is what remains.
    d.PrepareTimePoints(1, 2, 3);
    for (float ref : {800.0f, 1000.0f}) {
        const auto r = Reference(2, 3, ref);
        EXPECT_TRUE(d.StoreReference(0, r.data(), 6));
    }
    for (const TExamPoint& p : d.Points) {
        EXPECT_EQ(p.Reference, 1000.0f);
        EXPECT_EQ(p.GainA, 2);
        EXPECT_EQ(p.GainB, 3);
    }
}

// With nothing prepared, a dark answer is refused. Interval 1 and end 1 then prepare two points,
// at 0 s and 1 s, so index 2 lies outside them.
TEST(KineticsData, SamplesCompleteOnlyPreparedPoints) {
    TKineticsExamData d;
    const auto dark = Value(100);
    EXPECT_FALSE(d.StoreDark(0, dark.data(), 4));  // nothing prepared
    d.PrepareTimePoints(1, 1, 1);
    const auto r = Reference(2, 3, 1100);
    d.StoreReference(0, r.data(), 6);
    EXPECT_TRUE(d.StoreDark(0, dark.data(), 4));
    const auto s = Value(600);
    EXPECT_TRUE(d.StoreSample(1, s.data(), 4));
    EXPECT_FLOAT_EQ(d.Points[1].Ratio, 0.5f);  // (600 - 100) / (1100 - 100)
    EXPECT_EQ(d.Points[1].Time, 1);
    EXPECT_FALSE(d.StoreSample(2, s.data(), 4));
    EXPECT_FALSE(d.StoreEnergy(2, 0, s.data(), 4));
    // The energy value 600 gives ratio 0.6 on point 0, and each stored sample or energy adds to
    // Count, giving 2.
    EXPECT_TRUE(d.StoreEnergy(0, 0, s.data(), 4));
    EXPECT_FLOAT_EQ(d.Points[0].Ratio, 0.6f);
    EXPECT_EQ(d.Count, 2);
}

TEST(KineticsData, ASampleOfACellOutsideTheZeroingIsNotStored) {
    TKineticsExamData d;
    d.SetZeroing(ThreeCellZeroing());
    // Cells 3, 1 and 2 get three-point blocks at indices 0, 3 and 6 in list order. The expected
    // indices below equal the block start plus the answer number modulo 3: 7 → 3 + 1 and 11 → 6 +
    // 2.
    d.PrepareCellTimePoints(2, 5, {3, 5, 1, 2});  // cell 5 was not zeroed: no block
    ASSERT_EQ(d.Points.size(), 9u);
    d.SetCurrentCell(3);
    EXPECT_EQ(d.SamplePointIndex(1, 0), 1);
    d.SetCurrentCell(5);
    EXPECT_EQ(d.SamplePointIndex(4, 0), -1);
    // The third cell measured is cell 1, whose block is the second; the
    // fourth is cell 2 with the third block.
    d.SetCurrentCell(1);
    EXPECT_EQ(d.SamplePointIndex(7, 0), 4);
    d.SetCurrentCell(2);
    EXPECT_EQ(d.SamplePointIndex(11, 0), 8);
}

// A posted point carries its time in wParam, the value × 100000 truncated in lParam, the value
// itself and the index. For example, ratio 0.123456 in %T is 12.3456, which gives 1234560.
TEST(KineticsPointStored, PostsTimeAndTruncatedValue) {
    RecordingOwner owner;
    TKineticsExam exam(nullptr, MakeInstrument(70), &owner);
    TKineticsExamParam p = QueueParam(exam.GetParam());
    p.ResultType = dmTrans;
    exam.SetParam(p);
    exam.Start();
    exam.KineticsData().Points[2].Ratio = 0.123456f;
    exam.PointStored(2);
    // Only three points are prepared, at indices 0 to 2, so index 3 posts nothing.
    exam.PointStored(3);  // not prepared: nothing
    const auto msgs = owner.messages();
    std::vector<ExamMessage> points;
    for (const auto& m : msgs)
        if (m.id == WM_EXAM_POINT) points.push_back(m);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].wParam, 4);
    EXPECT_EQ(points[0].lParam, 1234560);
    EXPECT_NEAR(points[0].value, 12.3456, 1e-5);
    EXPECT_EQ(points[0].index, 2);
}

// Only the reference cell varies: 7 for model 11, 6 for model 40, and 1 for models 70 and 192.
// Wavelength 5000, count 600 and the kinetics data file under the given home are shared by all
// four models.
TEST(KineticsDefaults, DependOnTheModelAndNameOneDataFile) {
    struct {
        int typeId;
        int referCell;
    } cases[] = {{11, 7}, {40, 6}, {70, 1}, {192, 1}};
    for (auto c : cases) {
        TKineticsExam exam(nullptr, MakeInstrument(c.typeId, 6), nullptr, QStringLiteral("/opt/ax"));
        EXPECT_EQ(exam.Param.ReferCellNo, c.referCell) << c.typeId;
        EXPECT_EQ(exam.Param.WaveLength, 5000);
        EXPECT_EQ(exam.Param.TimeCount, 600);
        EXPECT_EQ(exam.Param.KinetFileName, DefaultExamFilePath(QStringLiteral("/opt/ax"), eftKinetics));
        EXPECT_EQ(exam.ExamKind, ekKinetics);
    }
}

}  // namespace
