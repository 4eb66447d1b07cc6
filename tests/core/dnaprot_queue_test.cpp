// Queues of the DNA/protein run per model, command by command, with and
// without the 320 nm background wavelength, and the run's defaults.
#include <gtest/gtest.h>

#include <QStringList>

#include "instrument/instrument_tables.h"
#include "modes/dnaprot/dnaprot_exam.h"

using namespace absorbix;

namespace {

// A profile with the given model number, cell count and wave type, with AutoCell on; no port or
// status is set, since these tests only build queues.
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

// One token per record: "speed2", "ref7", "cell3", "gc", "w2600", "gw",
// "T", "S", "D", "askS", "askB", "B" (black), "zd", "copy2/3",
// "scopy2/3", "fc".
QString Render(const std::vector<TExamCmd>& queue) {
    // Kinds without a token below show as "?" and their number, so an unexpected command shows up
    // in the compared string.
    QStringList out;
    for (const TExamCmd& c : queue) {
        switch (c.kind()) {
        case ctSetSpeed: out << QStringLiteral("speed%1").arg(c.param1()); break;
        case ctSetReferCellPos: out << QStringLiteral("ref%1").arg(c.param1()); break;
        case ctSetSampleCellPos: out << QStringLiteral("cell%1").arg(c.param1()); break;
        case ctGetSampleCellPos: out << "gc"; break;
        // DecodeWave gives the wavelength back from the payload in tenths, the unit of Waves.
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
        // The two numbers are bytes 3 and 4 of the record. In every case below they match the
        // sample-cell count, then the wavelength count: copy2/2 for two cells at two wavelengths,
        // copy1/3 for one cell at three.
        case ctCopyReference: out << QStringLiteral("copy%1/%2").arg(c.bytes[3]).arg(c.bytes[4]); break;
        case ctCopyStoredReference: out << QStringLiteral("scopy%1/%2").arg(c.bytes[3]).arg(c.bytes[4]); break;
        default: out << QStringLiteral("?%1").arg(c.kind()); break;
        }
    }
    return out.join(' ');
}

// One measurement per wavelength: set it, read it back, measure. Pass("S") is "w2600 gw S w2800 gw
// S", and Pass3 adds 320 nm.
QString Pass(const char* m) { return QStringLiteral("w2600 gw %1 w2800 gw %1").arg(m); }
QString Pass3(const char* m) { return QStringLiteral("w2600 gw %1 w2800 gw %1 w3200 gw %1").arg(m); }

struct QueueCase {
    const char* name;
    int typeId;
    uint8_t waveType;
    bool cellCorrection;
    bool background;
    std::vector<int32_t> cells;
    bool laterRun;  // a second run, reference "Once"
    QString expected;
};

class DNAProtQueueTest : public ::testing::TestWithParam<QueueCase> {
protected:
    // CellCorrOn lives in the process-wide tables; resetting after each case keeps one case's
    // setting out of the next.
    void TearDown() override { Tables().reset(); }
};

TEST_P(DNAProtQueueTest, BuildsTheQueueOfItsModel) {
    const QueueCase& c = GetParam();
    {
        // The lock is held only while the flag is set and is released before the exam is built.
        auto l = Tables().lock();
        Tables().CellCorrOn = c.cellCorrection;
    }
    TDNAProtExam exam(nullptr, MakeInstrument(c.typeId, 6, c.waveType), nullptr);
    TDNAProtParam p = exam.GetParam();
    p.Waves = c.background ? std::vector<int32_t>{2600, 2800, 3200} : std::vector<int32_t>{2600, 2800};
    p.WlRevise = c.background;
    p.ScanSpeed = 2;
    p.SampleCells = c.cells;
    // 5 and 7 differ from every listed cell, so the tokens show where a position came from:
    // OtherSingle reads ref7 and cell5, while Type11 reads cell1 and cell3 from SampleCells.
    p.FirstSampleCell = 5;
    p.ReferCellNo = 7;
    exam.SetParam(p);
    exam.SetCorrectionCells(c.cells);
    exam.SetRunOption(1);
    // The first Start forces the reference pass. A later run builds again with it off and option
    // 0, and the snapshot holds only that second queue, as Type40Later shows without cell6, its T
    // pass, the copy and zd.
    exam.SetForceReference(true);
    EXPECT_FALSE(exam.Start());  // no port: the queue is built, the start fails
    if (c.laterRun) {
        exam.SetForceReference(false);
        exam.SetRunOption(0);
        EXPECT_FALSE(exam.Start());
    }
    EXPECT_EQ(Render(exam.QueueSnapshot()).toStdString(), c.expected.toStdString());
}

// Built once for the case table: S, T and D are the two-wave passes of single, %T and double
// measurements; S3 and T3 are the three-wave ones.
const QString S = Pass("S"), T = Pass("T"), D = Pass("D");
const QString S3 = Pass3("S"), T3 = Pass3("T");

// Type40 with cells {1, 2} queues the reference at cell 6, one %T pass, copy2/2 and zd, then for
// each cell its position, a double pass and fc. Type192 reads reference and black at each
// wavelength before the sample. Type70 with correction uses speed1, ref0 and scopy instead of the
// requested speed and reference cell.
INSTANTIATE_TEST_SUITE_P(
    Models, DNAProtQueueTest,
    ::testing::Values(
        QueueCase{"Type11", 11, 0, false, false, {1, 3}, false, "speed2 askS cell1 gc " + S + " fc cell3 gc " + S + " fc"},
        QueueCase{"Type11Later", 11, 0, false, false, {2}, true, "speed2 cell2 gc " + S + " fc"},
        QueueCase{"Type40", 40, 1, false, false, {1, 2}, false,
                  "speed2 cell6 gc " + T + " copy2/2 zd cell1 gc " + D + " fc cell2 gc " + D + " fc"},
        QueueCase{"Type40Background", 40, 1, false, true, {1}, false,
                  "speed2 cell6 gc " + T3 + " copy1/3 zd cell1 gc " + Pass3("D") + " fc"},
        QueueCase{"Type40Later", 40, 1, false, false, {1, 2}, true, "speed2 cell1 gc " + D + " fc cell2 gc " + D + " fc"},
        // The model that measures the black block of every wavelength.
        QueueCase{"Type192", 192, 0, false, false, {1}, false,
                  "w2600 ref1 T askB B cell1 S w2800 ref1 T askB B cell1 S fc"},
        QueueCase{"Type192Later", 192, 0, false, false, {1}, true, "w2600 cell1 S w2800 cell1 S fc"},
        QueueCase{"Type70Correction", 70, 0, true, false, {1, 2}, false,
                  "speed1 ref0 " + T + " scopy2/2 cell1 " + S + " fc cell2 " + S + " fc"},
        QueueCase{"Type70NoCorrection", 70, 0, false, false, {1}, false, "speed2 ref7 " + T + " cell5 " + S + " fc"},
        QueueCase{"OtherSingle", 10, 0, false, false, {1}, false, "speed2 ref7 " + T + " cell5 " + S + " fc"},
        QueueCase{"OtherBackground", 10, 0, false, true, {1}, false, "speed2 ref7 " + T3 + " cell5 " + S3 + " fc"},
        QueueCase{"OtherDouble", 10, 1, false, false, {1}, false, "speed2 ref7 " + T + " cell5 " + D + " fc"},
        QueueCase{"OtherLater", 10, 0, false, false, {1}, true, "speed2 " + S + " fc"}),
    [](const auto& info) { return std::string(info.param.name); });

// With no wavelength the queue stays empty; Start's result is not checked here.
TEST(DNAProtQueue, NoWavelengthQueuesNothing) {
    TDNAProtExam exam(nullptr, MakeInstrument(10), nullptr);
    TDNAProtParam p = exam.GetParam();
    p.Waves.clear();
    exam.SetParam(p);
    exam.Start();
    EXPECT_TRUE(exam.QueueSnapshot().empty());
}

// Only the reference cell differs between these models; the waves, formula count, decimals, save
// mode and file name are the same, with the file name built from the base directory.
TEST(DNAProtDefaults, DependOnTheModel) {
    const struct {
        int typeId;
        int referCell;
    } cases[] = {{11, 7}, {40, 6}, {10, 1}, {192, 1}};
    for (auto c : cases) {
        TDNAProtExam exam(nullptr, MakeInstrument(c.typeId, 6), nullptr, QStringLiteral("/opt/ax"));
        const TDNAProtParam& p = exam.GetParam();
        EXPECT_EQ(p.ReferCellNo, c.referCell) << c.typeId;
        EXPECT_EQ(p.Waves, (std::vector<int32_t>{2300, 2600}));
        EXPECT_EQ(p.Formulas.size(), 3u);
        EXPECT_EQ(p.ResultDecimal, 3);
        EXPECT_EQ(p.SaveMode, 2);
        EXPECT_EQ(p.DNAFileName, QStringLiteral("/opt/ax/Data/DNA.dpt"));
        EXPECT_EQ(exam.ExamKind, ekDNAProt);
    }
}

// Only the third reading of a corrected sample is the background; without
// correction a reading at 320 nm is the user's own.
TEST(DNAProtBackground, IsTheThirdReadingOfACorrectedSample) {
    TDNAProtParam corrected;
    corrected.Waves = {2600, 2800, 3200};
    corrected.WlRevise = true;
    TDNAProtParam own;
    own.Waves = {3200, 2800};
    own.WlRevise = false;
    // With correction every third reading, at indexes 2, 5 and 8, is the background.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(IsDNAProtBackground(corrected, i), i % 3 == 2) << i;
    // Without correction no reading is background, not even one at 3200 first in the list.
    for (int i = 0; i < 6; ++i) EXPECT_FALSE(IsDNAProtBackground(own, i)) << i;
}

}  // namespace
