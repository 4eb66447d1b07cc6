// Queues of the spectrum scan, command by command, for every model variant
// and data mode, and what Start and Restart do with references.
#include <gtest/gtest.h>

#include <QStringList>

#include "instrument/instrument_tables.h"
#include "modes/spectrum/spectrum_exam.h"

using namespace absorbix;

namespace {

// Builds an instrument record with a profile only. TypeID picks the queue variant, and WaveType 1
// turns the non-11/40 models into the double-beam queue ("D" without a cell move), as the
// OtherDouble case shows.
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

// One token per record: "speed1", "ref7", "cell3", "gc", "w2000", "gw",
// "T" (%T), "S" (single), "D" (double), "askR", "askS", "zs", "zd", "cd",
// "copy2", "wait3".
QString Render(const std::vector<TExamCmd>& queue) {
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
        case ctPromptReference: out << "askR"; break;
        case ctPromptSample: out << "askS"; break;
        case ctShowZeroing: out << "zs"; break;
        case ctZeroingDone: out << "zd"; break;
        case ctCellDone: out << "cd"; break;
        case ctCopyReference: out << QStringLiteral("copy%1").arg(c.bytes[3]); break;
        case ctWait: out << QStringLiteral("wait%1").arg(c.bytes[3]); break;
        // Any kind not listed above renders as "?" plus its number, so a new command shows up in
        // the failure message instead of vanishing.
        default: out << QStringLiteral("?%1").arg(c.kind()); break;
        }
    }
    return out.join(' ');
}

// 2000, 2020, 2040: 2050 lies off the grid.
QString Loop(const char* measure) {
    QStringList out;
    // At each grid wavelength the queue sets the wavelength, reads it back and takes one
    // measurement.
    for (int w : {2000, 2020, 2040}) out << QStringLiteral("w%1 gw %2").arg(w).arg(measure);
    return out.join(' ');
}

// cells becomes SampleCells, positionSample is passed to SetRunOption, referenceDone presets the
// exam's flag, and expected is the rendered queue.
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

class SpectrumQueueTest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(SpectrumQueueTest, BuildsTheQueueOfItsVariant) {
    const QueueCase& c = GetParam();
    TSpectrumExam exam(nullptr, MakeInstrument(c.typeId, 6, c.waveType), nullptr);
    TSpectrumExamParam p = exam.GetParam();
    p.ResultType = c.mode;
    p.ScanSpeed = 2;
    p.WaveMin = 2000;
    p.WaveMax = 2050;
    p.Stepping = 20;
    p.SampleCells = c.cells;
    // SampleCell 5 and ReferCellNo 7 show up only in the queues of the other models (cell5, ref7).
    // Type 40 takes its reference in cell 6 even though ReferCellNo is 7, and types 11 and 40 move
    // to the listed SampleCells.
    p.SampleCell = 5;
    p.ReferCellNo = 7;
    exam.SetParam(p);
    exam.SetRunOption(c.positionSample);
    exam.ReferenceDone = c.referenceDone;
    // Energy mode has its own queue builder; every other mode goes through BuildQueue.
    if (c.mode == dmEnergy)
        exam.BuildEnergyQueue();
    else
        exam.BuildQueue();
    // Comparing as std::string makes gtest print both queues in full when they differ.
    EXPECT_EQ(Render(exam.QueueSnapshot()).toStdString(), c.expected.toStdString());
}

// Built once, before the case list that uses them. Each one holds the three-wavelength loop with
// its measure token.
const QString S = Loop("S"), T = Loop("T"), D = Loop("D");

// Every family gives an empty queue when there are no cells. Type 40's copy count equals the
// number of sample cells (copy2 for {1, 2}). In reflectance mode only the first listed cell, 4,
// appears, once for the reference and once for the sample.
INSTANTIATE_TEST_SUITE_P(
    Variants, SpectrumQueueTest,
    ::testing::Values(
        QueueCase{"Type11", 11, 0, dmAbs, {1, 3}, 1, false,
                  "speed2 askS cell1 gc " + S + " cd cell3 gc " + S},
        QueueCase{"Type11NoPosition", 11, 0, dmTrans, {2}, 0, false, "speed2 cell2 gc " + S},
        QueueCase{"Type11NoCells", 11, 0, dmAbs, {}, 1, false, ""},
        QueueCase{"Type40", 40, 0, dmAbs, {1, 2}, 1, false,
                  "speed2 cell6 gc zs " + T + " copy2 zd cell1 gc " + S + " cd cell2 gc " + S},
        QueueCase{"Type40ReferenceDone", 40, 0, dmAbs, {1, 2}, 1, true,
                  "speed2 cell1 gc " + S + " cd cell2 gc " + S},
        QueueCase{"Type40ModeR", 40, 0, dmReflect, {4, 2}, 1, false,
                  "speed2 askR cell4 gc zs " + T + " zd askS cell4 gc " + S},
        QueueCase{"Type40ModeRReferenceDone", 40, 0, dmReflect, {4}, 1, true, "speed2 askS cell4 gc " + S},
        QueueCase{"Type40NoCells", 40, 0, dmAbs, {}, 1, false, ""},
        QueueCase{"OtherSingle", 10, 0, dmAbs, {1}, 1, false, "speed2 ref7 " + T + " cell5 " + S},
        QueueCase{"OtherDouble", 10, 1, dmAbs, {1}, 0, false, "speed2 ref7 " + T + " " + D},
        QueueCase{"OtherReferenceDone", 70, 0, dmAbs, {1}, 1, true, "speed2 cell5 " + S},
        QueueCase{"Manual192", 192, 0, dmTrans, {1}, 1, false, "speed2 ref7 " + T + " cell5 " + S},
        QueueCase{"EnergyType11", 11, 0, dmEnergy, {1, 2}, 1, false,
                  "speed2 askS cell1 gc " + D + " cd cell2 gc " + D},
        QueueCase{"EnergyType40", 40, 0, dmEnergy, {3}, 1, false, "speed2 cell3 gc " + D},
        QueueCase{"EnergyOtherSingle", 10, 0, dmEnergy, {1}, 1, false, "speed2 cell5 " + S},
        QueueCase{"EnergyOtherDouble", 10, 1, dmEnergy, {1}, 0, false, "speed2 " + D},
        QueueCase{"EnergyType40NoCells", 40, 0, dmEnergy, {}, 1, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// GridCount counts Min, Min + Step and so on up to Max. 2000..2050 by 20 gives 2000, 2020 and
// 2040, which is 3; 2040 counts as an end that lies on the grid; equal ends give 1; a reversed
// range gives 0.
TEST(SpectrumGrid, IncludesBothEndsOnTheGridOnly) {
    EXPECT_EQ(TSpectrumExamData::GridCount(2000, 2050, 20), 3);
    EXPECT_EQ(TSpectrumExamData::GridCount(2000, 2040, 20), 3);
    EXPECT_EQ(TSpectrumExamData::GridCount(2000, 2000, 10), 1);
    EXPECT_EQ(TSpectrumExamData::GridCount(2100, 2000, 10), 0);
    // A zero step would never end the loop: no wavelengths instead.
    EXPECT_EQ(TSpectrumExamData::GridCount(2000, 2100, 0), 0);
}

// Start and Restart decide about the reference pass and the pause. The
// runs are not started: a null port makes the base Start fail after the
// queue was built.
class SpectrumRestartTest : public ::testing::Test {
protected:
    // Runs after the member exam below has been built for model 10, so every test here starts from
    // the single-beam queue on the three-wavelength grid with speed 1 and reference cell 7.
    void SetUp() override {
        TSpectrumExamParam p = exam.GetParam();
        p.WaveMin = 2000;
        p.WaveMax = 2050;
        p.Stepping = 20;
        p.ScanSpeed = 1;
        p.ReferCellNo = 7;
        exam.SetParam(p);
        exam.SetRunOption(0);
    }
    // Saved points of a finished run: three references with samples.
    void FinishRun() {
        // Fills three points as a finished run leaves them, then SavePoints stores them for
        // Restart to rebuild from.
        auto& d = exam.SpectrumData();
        d.Points.clear();
        for (int w : {2000, 2020, 2040}) {
            TExamPoint pt;
            pt.X = static_cast<int16_t>(w);
            pt.Reference = 1000;
            pt.GainA = 3;
            pt.Sample = 500;
            pt.Ratio = 0.5f;
            d.Points.push_back(pt);
        }
        d.SavePoints();
    }
    TSpectrumExam exam{nullptr, MakeInstrument(10), nullptr};
};

// Even with ReferenceDone set, Start clears the flag and queues the reference pass (ref7 and the T
// loop) before the samples.
TEST_F(SpectrumRestartTest, StartAlwaysMeasuresTheReference) {
    exam.ReferenceDone = true;
    EXPECT_FALSE(exam.Start());  // no port
    EXPECT_FALSE(exam.ReferenceDone);
    EXPECT_EQ(Render(exam.QueueSnapshot()).toStdString(), ("speed1 ref7 " + Loop("T") + " " + Loop("S")).toStdString());
}

// After a saved run, Restart keeps the reference: the queue begins with the pause and then goes
// straight to the sample loop.
TEST_F(SpectrumRestartTest, RestartReusesTheReferenceAfterTheWorkerPause) {
    FinishRun();
    exam.Restart();
    EXPECT_TRUE(exam.ReferenceDone);
    const auto q = exam.QueueSnapshot();
    EXPECT_EQ(Render(q).toStdString(), ("wait3 speed1 " + Loop("S")).toStdString());
    EXPECT_EQ(q.front().bytes[4], 1);  // the whole pause, counted from its start
    // References rebuilt from the saved run, samples gone.
    const auto& pts = exam.SpectrumData().Points;
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[1].X, 2020);
    EXPECT_EQ(pts[1].Reference, 1000.0f);
    EXPECT_EQ(pts[1].GainA, 3);
    EXPECT_EQ(pts[1].Sample, 0.0f);
    EXPECT_EQ(exam.SpectrumData().Count, 0);
}

// Forcing the reference, or asking for more than one reference measurement, makes Restart drop the
// saved points and queue the reference pass again after the pause. FinishRun runs again for each
// case so that both start from a saved run.
TEST_F(SpectrumRestartTest, ForcedOrRepeatedReferenceMeasuresAgain) {
    struct {
        uint16_t testReferTimes;
        bool force;
    } cases[] = {{1, true}, {3, false}};
    for (auto c : cases) {
        FinishRun();
        TSpectrumExamParam p = exam.GetParam();
        p.TestReferTimes = c.testReferTimes;
        exam.SetParam(p);
        exam.SetForceReference(c.force);
        exam.Restart();
        EXPECT_FALSE(exam.ReferenceDone);
        EXPECT_TRUE(exam.SpectrumData().Points.empty());
        EXPECT_EQ(Render(exam.QueueSnapshot()).toStdString(),
                  ("wait3 speed1 ref7 " + Loop("T") + " " + Loop("S")).toStdString());
    }
}

// The shared tables are reset before and after the test so that no other test sees this baseline.
// The lock is held only while they are filled.
TEST(SpectrumStartType11, CopiesTheStoredBaselineBeforeTheQueue) {
    InstrumentTables& t = Tables();
    t.reset();
    {
        auto l = t.lock();
        t.SpecBaseCells = {1, 2};
        for (int cell = 1; cell <= 2; ++cell)
            for (int w : {2000, 2020, 2040}) {
                TExamPoint p;
                p.X = static_cast<int16_t>(w);
                // Each cell gets its own recognisable baseline, cell x 1000 + wavelength, so the
                // test can tell which cell was copied.
                p.Reference = static_cast<float>(cell * 1000 + w);
                t.SpecBaseline.push_back(p);
            }
    }
    TSpectrumExam exam(nullptr, MakeInstrument(11, 6), nullptr);
    TSpectrumExamParam p = exam.GetParam();
    p.WaveMin = 2000;
    p.WaveMax = 2050;
    p.Stepping = 20;
    p.SampleCells = {2};
    exam.SetParam(p);
    exam.SetRunOption(1);
    // The return value is ignored because only what Start sets up before it fails is checked: the
    // copied baseline and a queue with no reference pass.
    exam.Start();
    const auto& pts = exam.SpectrumData().Points;
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_EQ(pts[0].Reference, 4000.0f);  // cell 2: 2 x 1000 + 2000
    EXPECT_EQ(Render(exam.QueueSnapshot()).toStdString(), ("speed1 askS cell2 gc " + Loop("S")).toStdString());
    t.reset();
}

// Types 11 and 40 start at 2000 and the other models at 3300. The reference cell is 7, 6 or 0
// depending on the model. Every model ends at 11000 and puts spec.std under Data in the directory
// it is given.
TEST(SpectrumDefaults, DependOnTheModel) {
    struct {
        int typeId;
        int waveMin;
        int referCell;
    } cases[] = {{11, 2000, 7}, {40, 2000, 6}, {10, 3300, 0}, {192, 3300, 0}};
    for (auto c : cases) {
        TSpectrumExam exam(nullptr, MakeInstrument(c.typeId, 6), nullptr, QStringLiteral("/opt/ax"));
        EXPECT_EQ(exam.Param.WaveMin, c.waveMin) << c.typeId;
        EXPECT_EQ(exam.Param.ReferCellNo, c.referCell) << c.typeId;
        EXPECT_EQ(exam.Param.WaveMax, 11000);
        EXPECT_EQ(exam.Param.SpecFileName, QStringLiteral("/opt/ax/Data/spec.std"));
        EXPECT_EQ(exam.ExamKind, ekSpectrum);
    }
}

}  // namespace
