// Queues of the quantitative run, command by command: the cells of the
// mode, no speed for the cell-changer models, single readings where the
// reference is copied for the cells.
#include <gtest/gtest.h>

#include <QStringList>

#include "instrument/instrument_tables.h"
#include "modes/quant/quant_exam.h"

using namespace absorbix;

namespace {

// Builds an instrument record from its profile alone: the model number, cell count and wave type,
// with AutoCell on; nothing else on the record is set here, so these fields are all the queue
// builder has to go on.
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

// Turns each queued command into one short token, so a whole queue compares as one string. For
// example, a speed command with parameter 2 gives "speed2", and a copy command prints its bytes 3
// and 4 as "copy2/1". A kind not listed gives "?" and its number, so an unexpected command shows
// up in the mismatch instead of vanishing.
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
        case ctPromptSample: out << "askS"; break;
        case ctPromptBlack: out << "askB"; break;
        case ctBlackExam: out << "B"; break;
        case ctZeroingDone: out << "zd"; break;
        case ctFormulaCalc: out << "fc"; break;
        case ctCopyReference: out << QStringLiteral("copy%1/%2").arg(c.bytes[3]).arg(c.bytes[4]); break;
        case ctCopyStoredReference: out << QStringLiteral("scopy%1/%2").arg(c.bytes[3]).arg(c.bytes[4]); break;
        default: out << QStringLiteral("?%1").arg(c.kind()); break;
        }
    }
    return out.join(' ');
}

// One measuring pass: set the 5500 wavelength, read it back, then measure. For example, Pass("S")
// gives "w5500 gw S".
QString Pass(const char* measure) { return QStringLiteral("w5500 gw %1").arg(measure); }

// name becomes the test's suffix, and expected is the queue as Render writes it.
struct QueueCase {
    const char* name;
    int typeId;
    uint8_t waveType;
    bool cellCorrection;
    TQuantKind mode;
    QString expected;
};

class QuantQueueTest : public ::testing::TestWithParam<QueueCase> {
protected:
    // Resets the shared tables so that a CellCorrOn set by one case does not carry into the next.
    void TearDown() override { Tables().reset(); }
};

TEST_P(QuantQueueTest, BuildsTheQueueOfItsModelWithTheCellsOfItsMode) {
    const QueueCase& c = GetParam();
    {
        // The flag is written while the tables' lock is held, and the lock is released at the
        // closing brace, before the exam is built.
        auto l = Tables().lock();
        Tables().CellCorrOn = c.cellCorrection;
    }
    TQuantExam exam(nullptr, MakeInstrument(c.typeId, 6, c.waveType), nullptr);
    TQuantParam p = exam.GetParam();
    // Each value is distinct so that the queue shows where it came from: "speed2", "ref7" and
    // "cell5" come from ScanSpeed, ReferCellNo and FirstCell, "cell1"/"cell2" from StandardCells,
    // "cell4" from UnknownCells, and "cell3" from the correction cells.
    p.Waves = {5500};
    p.ScanSpeed = 2;
    p.StandardCells = {1, 2};
    p.UnknownCells = {4};
    p.FirstCell = 5;
    p.ReferCellNo = 7;
    exam.SetParam(p);
    exam.SetMode(c.mode);
    exam.SetCorrectionCells({3});
    exam.SetRunOption(1);
    exam.SetForceReference(true);
    EXPECT_FALSE(exam.Start());  // no port: the queue is built, the port does not open
    EXPECT_EQ(Render(exam.QueueSnapshot()).toStdString(), c.expected.toStdString());
}

// Passes that end in a single reading, a %T reading and a double reading.
const QString S = Pass("S"), T = Pass("T"), D = Pass("D");

// Model 11 asks for the sample and reads each cell's position back. Model 40 reads %T in cell 6
// and copies the reference, with a first number equal to the cell count of the mode (2 standards,
// 1 unknown). Model 192 reads the reference and then a blank. Model 70 with correction on reads
// cell 3 at speed 1 against reference 0 and uses a stored copy. Any other model takes speed,
// reference and first cell from the parameters, and wave type 1 turns S into D.
INSTANTIATE_TEST_SUITE_P(
    Models, QuantQueueTest,
    ::testing::Values(
        QueueCase{"Type11Standards", 11, 0, false, qkStandard, "askS cell1 gc " + S + " fc cell2 gc " + S + " fc"},
        QueueCase{"Type11Unknowns", 11, 0, false, qkUnknown, "askS cell4 gc " + S + " fc"},
        QueueCase{"Type40Standards", 40, 1, false, qkStandard,
                  "cell6 gc " + T + " copy2/1 zd cell1 gc " + S + " fc cell2 gc " + S + " fc"},
        QueueCase{"Type40Unknowns", 40, 1, false, qkUnknown, "cell6 gc " + T + " copy1/1 zd cell4 gc " + S + " fc"},
        QueueCase{"Type192", 192, 0, false, qkStandard, "w5500 ref1 T askB B cell1 S fc"},
        QueueCase{"Type70Correction", 70, 0, true, qkUnknown, "speed1 ref0 " + T + " scopy1/1 cell3 " + S + " fc"},
        QueueCase{"OtherSingle", 10, 0, false, qkUnknown, "speed2 ref7 " + T + " cell5 " + S + " fc"},
        QueueCase{"OtherDouble", 10, 1, false, qkStandard, "speed2 ref7 " + T + " cell5 " + D + " fc"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
