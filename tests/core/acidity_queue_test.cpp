// Queues of the acidity run per model, command by command, with one and
// with three wavelengths (each model's fixed-wavelength sequence, the zero
// set of the per-cell baseline model included), and the run's defaults.
#include <gtest/gtest.h>

#include <QStringList>

#include "instrument/instrument_tables.h"
#include "modes/acidity/acidity_exam.h"

using namespace absorbix;

namespace {

// The profile has no link and no ready status, so Start() fails after the queue is built.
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
    QStringList out;
    for (const TExamCmd& c : queue) {
        switch (c.kind()) {
        case ctSetSpeed: out << QStringLiteral("speed%1").arg(c.param1()); break;
        case ctSetReferCellPos: out << QStringLiteral("ref%1").arg(c.param1()); break;
        case ctSetSampleCellPos: out << QStringLiteral("cell%1").arg(c.param1()); break;
        case ctGetSampleCellPos: out << "gc"; break;
        // The wavelength is decoded from the payload in tenths of a nanometre, so 600 nm renders
        // as "w6000".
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
        // Bytes 3 and 4 of the record are rendered as the copy's two numbers, for example
        // "copy2/1".
        case ctCopyReference: out << QStringLiteral("copy%1/%2").arg(c.bytes[3]).arg(c.bytes[4]); break;
        case ctCopyStoredReference: out << QStringLiteral("scopy%1/%2").arg(c.bytes[3]).arg(c.bytes[4]); break;
        // Any unexpected kind renders as "?n", so a new command shows up in the mismatch.
        default: out << QStringLiteral("?%1").arg(c.kind()); break;
        }
    }
    return out.join(' ');
}

// One pass sets 600 nm, reads the wavelength back and measures; Pass3 repeats this for 600, 430
// and 700 nm in the order of p.Waves.
QString Pass1(const char* m) { return QStringLiteral("w6000 gw %1").arg(m); }
QString Pass3(const char* m) { return QStringLiteral("w6000 gw %1 w4300 gw %1 w7000 gw %1").arg(m); }

struct QueueCase {
    const char* name;
    int typeId;
    uint8_t waveType;
    bool cellCorrection;
    bool threeWaves;
    std::vector<int32_t> cells;
    bool laterRun;  // a second run, reference "Once"
    QString expected;
};

class AcidityQueueTest : public ::testing::TestWithParam<QueueCase> {
protected:
    // CellCorrOn is a global table setting, so it is reset after each case.
    void TearDown() override { Tables().reset(); }
};

TEST_P(AcidityQueueTest, BuildsTheQueueOfItsModel) {
    const QueueCase& c = GetParam();
    {
        // The table lock is held only while CellCorrOn is written.
        auto l = Tables().lock();
        Tables().CellCorrOn = c.cellCorrection;
    }
    TAcidityExam exam(nullptr, MakeInstrument(c.typeId, 6, c.waveType), nullptr);
    TAcidityParam p = exam.GetParam();
    p.Waves = c.threeWaves ? std::vector<int32_t>{6000, 4300, 7000} : std::vector<int32_t>{6000};
    p.ScanSpeed = 2;
    p.SampleCells = c.cells;
    p.FirstSampleCell = 5;
    p.ReferCellNo = 7;
    exam.SetParam(p);
    // The correction cells are the same cells as the samples.
    exam.SetCorrectionCells(c.cells);
    exam.SetRunOption(1);
    // The first start forces a reference with run option 1. A later-run case then starts again
    // with option 0 and no forced reference, and the snapshot shows only that second queue.
    exam.SetForceReference(true);
    EXPECT_FALSE(exam.Start());  // no port: the queue is built, the start fails
    if (c.laterRun) {
        exam.SetForceReference(false);
        exam.SetRunOption(0);
        EXPECT_FALSE(exam.Start());
    }
    // Compared as std::string so a failure prints both queues in full.
    EXPECT_EQ(Render(exam.QueueSnapshot()).toStdString(), c.expected.toStdString());
}

const QString S = Pass1("S"), T = Pass1("T"), D = Pass1("D");
const QString S3 = Pass3("S"), T3 = Pass3("T"), D3 = Pass3("D");

// Model 11 asks for the samples and measures single-beam (S) with no reference, and its later run
// skips the prompt. Model 40 takes its reference from cell 6, the last of six, copies it, and
// reads each cell double-beam (D). Model 192 sets the wavelength once and runs a black
// measurement. Model 70 with correction runs at speed 1 from reference position 0. Model 10 uses
// reference 7 and first cell 5, and its later run measures without moving a cell.
INSTANTIATE_TEST_SUITE_P(
    Models, AcidityQueueTest,
    ::testing::Values(
        // The per-cell baseline model measures no reference: every cell starts
        // from its zero set.
        QueueCase{"Type11", 11, 0, false, false, {1, 3}, false, "speed2 askS cell1 gc " + S + " fc cell3 gc " + S + " fc"},
        QueueCase{"Type11Three", 11, 0, false, true, {2}, false, "speed2 askS cell2 gc " + S3 + " fc"},
        QueueCase{"Type11Later", 11, 0, false, false, {2}, true, "speed2 cell2 gc " + S + " fc"},
        QueueCase{"Type40", 40, 1, false, false, {1, 2}, false,
                  "speed2 cell6 gc " + T + " copy2/1 zd cell1 gc " + D + " fc cell2 gc " + D + " fc"},
        QueueCase{"Type40Three", 40, 1, false, true, {1}, false,
                  "speed2 cell6 gc " + T3 + " copy1/3 zd cell1 gc " + D3 + " fc"},
        QueueCase{"Type40Later", 40, 1, false, false, {1, 2}, true, "speed2 cell1 gc " + D + " fc cell2 gc " + D + " fc"},
        QueueCase{"Type192", 192, 0, false, false, {1}, false, "w6000 ref1 T askB B cell1 S fc"},
        QueueCase{"Type192Later", 192, 0, false, false, {1}, true, "w6000 cell1 S fc"},
        QueueCase{"Type70Correction", 70, 0, true, false, {1, 2}, false,
                  "speed1 ref0 " + T + " scopy2/1 cell1 " + S + " fc cell2 " + S + " fc"},
        QueueCase{"Type70NoCorrection", 70, 0, false, false, {1}, false, "speed2 ref7 " + T + " cell5 " + S + " fc"},
        QueueCase{"OtherThree", 10, 0, false, true, {1}, false, "speed2 ref7 " + T3 + " cell5 " + S3 + " fc"},
        QueueCase{"OtherDouble", 10, 1, false, false, {1}, false, "speed2 ref7 " + T + " cell5 " + D + " fc"},
        QueueCase{"OtherLater", 10, 0, false, false, {1}, true, "speed2 " + S + " fc"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the reference cell changes with the model (11 gives 7, 40 gives 6, 10 and 192 give 1); the
// wave, formula, SaveMode and file name under the given root are the same for all four.
TEST(AcidityDefaults, DependOnTheModel) {
    const struct {
        int typeId;
        int referCell;
    } cases[] = {{11, 7}, {40, 6}, {10, 1}, {192, 1}};
    for (auto c : cases) {
        TAcidityExam exam(nullptr, MakeInstrument(c.typeId, 6), nullptr, QStringLiteral("/opt/ax"));
        const TAcidityParam& p = exam.GetParam();
        EXPECT_EQ(p.ReferCellNo, c.referCell) << c.typeId;
        EXPECT_EQ(p.Waves, std::vector<int32_t>{5000});
        EXPECT_EQ(p.Formulas, (std::vector<TFormula>{{QStringLiteral("Fomula1"), QStringLiteral("A")}}));
        EXPECT_EQ(p.SaveMode, 2);
        EXPECT_EQ(p.AcidityFileName, QStringLiteral("/opt/ax/Data/Acidity.adt"));
        EXPECT_EQ(exam.ExamKind, ekAcidity);
    }
}

}  // namespace
