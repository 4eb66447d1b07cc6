// Queues of the photometric run, command by command, for every model and
// for first and later runs, and what later runs do with the readings.
#include <gtest/gtest.h>

#include <QStringList>

#include "instrument/instrument_tables.h"
#include "modes/photometric/photometric_exam.h"

using namespace absorbix;

namespace {

// Builds an instrument record whose profile sets only the model number, the cell count, the wave
// type and automatic cell changing; everything else keeps its default, so the queue differs
// between cases only by these values and the run's parameters.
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

// One token per record: "speed2", "ref7", "cell3", "gc", "w5000", "gw", "T",
// "S", "D", "askS", "askB", "B" (black), "zd", "copy2/3", "scopy2/3", "fc".
QString Render(const std::vector<TExamCmd>& queue) {
    // Writes each command as one short token, joined by spaces, so a whole queue compares as a
    // single string and a mismatch shows where the order differs.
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
        case ctFormulaCalc: out << "fc"; break;
        // The two copy commands take their numbers from bytes 3 and 4 of the record rather than
        // from param1, so these are printed raw.
        case ctCopyReference: out << QStringLiteral("copy%1/%2").arg(c.bytes[3]).arg(c.bytes[4]); break;
        case ctCopyStoredReference: out << QStringLiteral("scopy%1/%2").arg(c.bytes[3]).arg(c.bytes[4]); break;
        // A kind with no token prints as "?" and its number, so an unexpected command is still
        // visible in the failing string.
        default: out << QStringLiteral("?%1").arg(c.kind()); break;
        }
    }
    return out.join(' ');
}

// One pass over the run's two wavelengths: set, read back, then measure with the given token, so
// Pass("S") gives "w5000 gw S w6000 gw S".
QString Pass(const char* measure) { return QStringLiteral("w5000 gw %1 w6000 gw %1").arg(measure); }

struct QueueCase {
    const char* name;
    int typeId;
    uint8_t waveType;
    bool cellCorrection;
    std::vector<int32_t> cells;
    uint8_t samplePrompt;
    // When set, the test calls Start a second time with the reference no longer forced and with
    // run option 0, and checks only that second queue.
    bool laterRun;  // a second run, reference "Once"
    QString expected;
};

class PhotometricQueueTest : public ::testing::TestWithParam<QueueCase> {
protected:
    // The shared tables outlive each case; resetting them keeps one case's CellCorrOn from leaking
    // into the next.
    void TearDown() override { Tables().reset(); }
};

TEST_P(PhotometricQueueTest, BuildsTheQueueOfItsModel) {
    const QueueCase& c = GetParam();
    {
        // The lock is held only inside this block, so it is released before the exam reads the
        // tables.
        auto l = Tables().lock();
        Tables().CellCorrOn = c.cellCorrection;
    }
    // No port: Start builds the queue, then fails to open.
    TPhotometricExam exam(nullptr, MakeInstrument(c.typeId, 6, c.waveType), nullptr);
    TPhotometricParam p = exam.GetParam();
    p.Waves = {5000, 6000};
    p.ScanSpeed = 2;
    p.SampleCells = c.cells;
    // FirstSampleCell and ReferCellNo get values no case list uses (5 and 7), so the expected
    // string shows which source a model draws its cells from: Type70NoCorrection reads "ref7 …
    // cell5", while Type11 walks the cell list.
    p.FirstSampleCell = 5;
    p.ReferCellNo = 7;
    exam.SetParam(p);
    exam.SetCorrectionCells(c.cells);
    exam.SetRunOption(c.samplePrompt);
    // A forced reference makes the first run measure it; a later run without it reuses the earlier
    // reference, as Type40Repeat shows by dropping "cell6 … zd".
    exam.SetForceReference(true);
    EXPECT_FALSE(exam.Start());
    if (c.laterRun) {
        exam.SetForceReference(false);
        exam.SetRunOption(0);
        EXPECT_FALSE(exam.Start());
    }
    // Each Start rebuilds the queue, so for a later run the snapshot holds only that run's
    // commands.
    EXPECT_EQ(Render(exam.QueueSnapshot()).toStdString(), c.expected.toStdString());
}

const QString S = Pass("S"), T = Pass("T"), D = Pass("D");

// The case name becomes the test's suffix. Cases with an empty cell list expect an empty queue,
// and model 70 with cell correction switches to speed1, reference 0 and a stored-reference copy.
INSTANTIATE_TEST_SUITE_P(
    Models, PhotometricQueueTest,
    ::testing::Values(
        QueueCase{"Type11", 11, 0, false, {1, 3}, 1, false, "speed2 askS cell1 gc " + S + " fc cell3 gc " + S + " fc"},
        QueueCase{"Type11Repeat", 11, 0, false, {2}, 1, true, "speed2 cell2 gc " + S + " fc"},
        QueueCase{"Type11NoCells", 11, 0, false, {}, 1, false, ""},
        QueueCase{"Type40", 40, 1, false, {1, 2}, 1, false,
                  "speed2 cell6 gc " + T + " copy2/2 zd cell1 gc " + D + " fc cell2 gc " + D + " fc"},
        QueueCase{"Type40Repeat", 40, 1, false, {1, 2}, 1, true, "speed2 cell1 gc " + D + " fc cell2 gc " + D + " fc"},
        QueueCase{"Type40NoCells", 40, 1, false, {}, 1, false, ""},
        QueueCase{"Type192", 192, 0, false, {1}, 1, false,
                  "w5000 ref1 T askB B cell1 S w6000 ref1 T askB B cell1 S fc"},
        QueueCase{"Type192Repeat", 192, 0, false, {1}, 1, true, "w5000 cell1 S w6000 cell1 S fc"},
        QueueCase{"Type70Correction", 70, 0, true, {1, 2}, 1, false,
                  "speed1 ref0 " + T + " scopy2/2 cell1 " + S + " fc cell2 " + S + " fc"},
        QueueCase{"Type70CorrectionRepeat", 70, 0, true, {3}, 1, true, "speed1 scopy2/2 cell3 " + S + " fc"},
        QueueCase{"Type70NoCorrection", 70, 0, false, {1}, 1, false, "speed2 ref7 " + T + " cell5 " + S + " fc"},
        QueueCase{"OtherSingle", 10, 0, false, {1}, 1, false, "speed2 ref7 " + T + " cell5 " + S + " fc"},
        QueueCase{"OtherDouble", 10, 1, false, {1}, 0, false, "speed2 ref7 " + T + " " + D + " fc"},
        QueueCase{"OtherRepeat", 10, 0, false, {1}, 1, true, "speed2 " + S + " fc"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhotometricQueue, RepeatReferenceMeasuresEveryRunAndNoWavelengthQueuesNothing) {
    TPhotometricExam exam(nullptr, MakeInstrument(10), nullptr);
    TPhotometricParam p = exam.GetParam();
    p.Waves = {6500, 7500, 8500};
    p.ReferScanRepeat = true;
    p.ReferCellNo = 1;
    exam.SetParam(p);
    exam.SetRunOption(0);
    // With ReferScanRepeat set, the second Start still measures the reference at each wavelength
    // before the sample pass, even though the reference is not forced.
    exam.Start();
    exam.SetForceReference(false);
    exam.Start();
    const QString q = Render(exam.QueueSnapshot());
    EXPECT_EQ(q.toStdString(), "speed2 ref1 w6500 gw T w7500 gw T w8500 gw T w6500 gw S w7500 gw S w8500 gw S fc");
    // With no wavelength left, Start queues nothing at all.
    p.Waves.clear();
    exam.SetParam(p);
    exam.Start();
    EXPECT_TRUE(exam.QueueSnapshot().empty());
}

// Later runs with reference "Once": the first run's references are copied
// after the readings so far, and the new samples complete the copies, so
// the first run's readings stay.
TEST(PhotometricQueue, LaterRunsAppendCopiesOfTheReferenceAndCountOn) {
    struct Case {
        int typeId;
        std::vector<int32_t> cells;
        // Equals cells times wavelengths: one cell at two wavelengths copies 2 points, three cells
        // copy 6.
        size_t copied;  // points a later run adds before measuring
    } cases[] = {{10, {1}, 2}, {70, {1}, 2}, {192, {1}, 2}, {40, {1, 2, 3}, 6}};
    for (const Case& c : cases) {
        TPhotometricExam exam(nullptr, MakeInstrument(c.typeId, 6, 1), nullptr);
        TPhotometricParam p = exam.GetParam();
        p.Waves = {5000, 6000};
        p.SampleCells = c.cells;
        exam.SetParam(p);
        exam.Start();
        // The first run as the worker would have left it.
        auto& d = exam.WaveData();
        d.Points.clear();
        // Each point's Reference equals its wavelength and its Sample is 1 plus the cell index, so
        // copies and kept points can be told apart below.
        for (size_t cell = 0; cell < c.cells.size(); ++cell)
            for (int w : {5000, 6000}) {
                TExamPoint pt;
                pt.X = static_cast<int16_t>(w);
                pt.Reference = static_cast<float>(w);
                pt.GainA = 4;
                pt.Sample = 1.0f + static_cast<float>(cell);
                pt.Ratio = 0.5f;
                d.Points.push_back(pt);
            }
        const size_t before = d.Points.size();
        exam.SetForceReference(false);
        exam.Start();
        ASSERT_EQ(d.Points.size(), before + c.copied) << c.typeId;
        // The worker resumes at the first copied point, so the first run's points before that
        // index are not overwritten.
        EXPECT_EQ(exam.PointIndex.load(), static_cast<int>(before)) << c.typeId;
        for (size_t i = before; i < d.Points.size(); ++i) {
            // Copies follow the run's wavelength order, so even positions hold 500.0 nm and odd
            // ones 600.0 nm.
            EXPECT_EQ(d.Points[i].X, i % 2 == 0 ? 5000 : 6000);
            EXPECT_EQ(d.Points[i].Reference, static_cast<float>(d.Points[i].X));
            EXPECT_EQ(d.Points[i].GainA, 4);
            // A copy carries the reference and its gain but no sample reading; the new run fills
            // that in.
            EXPECT_EQ(d.Points[i].Sample, 0.0f);
        }
        EXPECT_EQ(d.Points[0].Sample, 1.0f);  // run 1 kept
    }
}

TEST(PhotometricQueue, Type11TakesEachCellsReadingsFromTheZeroSet) {
    {
        auto l = Tables().lock();
        Tables().PhotoZeroCells = {1, 2, 3};
        Tables().PhotoZeroWaves = {5000, 6000};
        for (int cell = 1; cell <= 3; ++cell)
            for (int w : {5000, 6000}) {
                TExamPoint pt;
                pt.X = static_cast<int16_t>(w);
                // Reference is encoded as cell times 10000 plus the wavelength, so each point
                // names its source: cell 3 at 5000 gives 35000.
                pt.Reference = static_cast<float>(cell * 10000 + w);
                Tables().PhotoZeroTable.push_back(pt);
            }
    }
    TPhotometricExam exam(nullptr, MakeInstrument(11), nullptr);
    TPhotometricParam p = exam.GetParam();
    p.Waves = {5000, 6000};
    // The cells are listed out of order; the points must follow this order (cell 3, then cell 1),
    // not the zero set's order.
    p.SampleCells = {3, 1};
    exam.SetParam(p);
    EXPECT_TRUE(exam.ZeroSetFits());
    exam.Start();
    const auto& pts = exam.WaveData().Points;
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_EQ(pts[0].Reference, 35000.0f);
    EXPECT_EQ(pts[1].Reference, 36000.0f);
    EXPECT_EQ(pts[2].Reference, 15000.0f);
    EXPECT_EQ(pts[3].Reference, 16000.0f);
    // A zero set taken at other wavelengths does not fit the run.
    p.Waves = {5000, 6500};
    exam.SetParam(p);
    EXPECT_FALSE(exam.ZeroSetFits());
    // The zero set lives in the shared tables, so it is cleared here for the tests that follow.
    Tables().reset();
}

TEST(PhotometricDefaults, DependOnTheModel) {
    struct {
        int typeId;
        int referCell;
    } cases[] = {{11, 7}, {40, 6}, {10, 1}, {192, 1}};
    for (auto c : cases) {
        TPhotometricExam exam(nullptr, MakeInstrument(c.typeId, 6), nullptr, QStringLiteral("/opt/ax"));
        EXPECT_EQ(exam.Param.ReferCellNo, c.referCell) << c.typeId;
        EXPECT_EQ(exam.Param.Waves, (std::vector<int32_t>{6500, 7500, 8500}));
        // The default data file lies under the home folder given to the exam.
        EXPECT_EQ(exam.Param.PhotFileName, QStringLiteral("/opt/ax/Data/phot.pmd"));
        EXPECT_EQ(exam.ExamKind, ekPhotometric);
    }
}

}  // namespace
