// Queues of the pesticide run, command by command, for every model, for a
// first and a later run, and the wavelength the run measures at.
#include <gtest/gtest.h>

#include <QStringList>

#include "instrument/instrument_tables.h"
#include "modes/pesticide/pesticide_exam.h"

using namespace absorbix;

namespace {

std::shared_ptr<TInstrumentRec> MakeInstrument(int typeId, int cellCount = 8, uint8_t waveType = 0) {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = static_cast<int16_t>(typeId);
    profile->CellCount = static_cast<int16_t>(cellCount);
    profile->WaveType = waveType;
    profile->AutoCell = true;
    profile->WaveMin = 190;
    profile->WaveMax = 1100;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    return rec;
}

// One token per record: "speed2", "ref7", "cell3", "gc", "w4100", "gw", "T",
// "S", "D", "askR", "askS", "zd", "copy2/1", "fc".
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
        case ctZeroingDone: out << "zd"; break;
        case ctFormulaCalc: out << "fc"; break;
        case ctCopyReference: out << QStringLiteral("copy%1/%2").arg(c.bytes[3]).arg(c.bytes[4]); break;
        default: out << QStringLiteral("?%1").arg(c.kind()); break;
        }
    }
    return out.join(' ');
}

struct QueueCase {
    const char* name;
    int typeId;
    uint8_t waveType;
    int32_t wavelength;
    uint8_t speed;
    std::vector<int32_t> cells;
    bool laterRun;      // a second run, reference "Once", re-reference flag clear
    bool repeatRefer;   // reference "Repeat"
    QString expected;
};

class PesticideQueueTest : public ::testing::TestWithParam<QueueCase> {
protected:
    void TearDown() override { Tables().reset(); }
};

TEST_P(PesticideQueueTest, BuildsTheQueueOfItsModel) {
    const QueueCase& c = GetParam();
    // No port: Start builds the queue, then fails to open.
    TPesticideExam exam(nullptr, MakeInstrument(c.typeId, 8, c.waveType), nullptr);
    TPesticideParam p = exam.GetParam();
    p.Wavelength = c.wavelength;
    p.ScanSpeed = c.speed;
    p.SampleCells = c.cells;
    p.FirstSampleCell = 5;
    p.ReferCellNo = 7;
    p.ReferScanRepeat = c.repeatRefer;
    exam.SetParam(p);
    exam.SetForceReference(true);
    EXPECT_FALSE(exam.Start());
    if (c.laterRun) {
        exam.SetForceReference(false);
        EXPECT_FALSE(exam.Start());
    }
    EXPECT_EQ(Render(exam.QueueSnapshot()).toStdString(), c.expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Models, PesticideQueueTest,
    ::testing::Values(
        // A reference prompt, a reference in every sample cell, then the samples.
        QueueCase{"Type11", 11, 0, 4120, 2, {1, 3}, false, false,
                  "speed2 askR cell1 gc w4120 gw T cell3 gc w4120 gw T "
                  "askS cell1 gc w4120 gw S fc cell3 gc w4120 gw S fc"},
        // Every run of a type 11 measures its references again.
        QueueCase{"Type11Later", 11, 0, 4100, 1, {2}, true, false,
                  "speed1 askR cell2 gc w4100 gw T askS cell2 gc w4100 gw S fc"},
        QueueCase{"Type11NoCells", 11, 0, 4100, 2, {}, false, false, ""},
        // The reference in the holder's last place (8), copied for the cells.
        QueueCase{"Type40", 40, 1, 4100, 2, {1, 2, 3}, false, false,
                  "speed2 cell8 gc w4100 gw T copy3/1 zd cell1 gc w4100 gw D cell2 gc w4100 gw D "
                  "cell3 gc w4100 gw D"},
        // The parameters' wavelength and speed, not fixed ones.
        QueueCase{"Type40OwnWavelengthAndSpeed", 40, 1, 4050, 0, {1, 2}, false, false,
                  "speed0 cell8 gc w4050 gw T copy2/1 zd cell1 gc w4050 gw D cell2 gc w4050 gw D"},
        QueueCase{"Type40LaterOnce", 40, 1, 4100, 2, {1, 2}, true, false,
                  "speed2 cell1 gc w4100 gw D cell2 gc w4100 gw D"},
        QueueCase{"Type40LaterRepeat", 40, 1, 4100, 2, {1}, true, true,
                  "speed2 cell8 gc w4100 gw T copy1/1 zd cell1 gc w4100 gw D"},
        QueueCase{"Type40NoCells", 40, 1, 4100, 2, {}, false, false, ""},
        QueueCase{"Type70", 70, 0, 4100, 2, {1, 2, 3}, false, false, "speed2 ref7 w4100 gw T cell5 w4100 gw S"},
        QueueCase{"OtherDouble", 10, 1, 4100, 1, {1}, false, false, "speed1 ref7 w4100 gw T cell5 w4100 gw D"},
        // A single-cell model always measures its reference.
        QueueCase{"OtherLater", 10, 0, 4120, 2, {1}, true, false, "speed2 ref7 w4120 gw T cell5 w4120 gw S"}),
    [](const auto& info) { return std::string(info.param.name); });

// The wavelength stays within the profile's range; inside it, it is sent as
// it is.
TEST(PesticideQueue, KeepsTheWavelengthInTheProfilesRange) {
    const struct {
        int32_t wavelength;
        int32_t sent;
    } cases[] = {{4100, 4100}, {41, 3000}, {12000, 9000}, {3000, 3000}, {9000, 9000}};
    auto instrument = MakeInstrument(10);
    instrument->Profile->WaveMin = 300;
    instrument->Profile->WaveMax = 900;
    for (const auto& c : cases) {
        TPesticideExam exam(nullptr, instrument, nullptr);
        TPesticideParam p = exam.GetParam();
        p.Wavelength = c.wavelength;
        exam.SetParam(p);
        EXPECT_EQ(exam.RunWavelength(), c.sent) << c.wavelength;
    }
}

// A later "Once" run on the cell changer reuses the reference: its cells'
// readings are preceded by copies of the last reference, after the
// readings so far, which stay.
TEST(PesticideQueue, ALaterRunOnTheCellChangerCopiesTheReferenceForItsCells) {
    TPesticideExam exam(nullptr, MakeInstrument(40, 8, 1), nullptr);
    TPesticideParam p = exam.GetParam();
    p.SampleCells = {1, 2, 3};
    exam.SetParam(p);
    exam.SetForceReference(true);
    exam.Start();
    auto& d = exam.WaveData();
    TExamPoint ref;
    ref.X = 4100;
    ref.Reference = 900.0f;
    ref.GainA = 3;
    {
        // The first run as the worker would have left it: one reference
        // copied for three cells, each completed.
        d.AddReferencePoint(ref.X, 0, 0.0f, ref.GainA, ref.Reference);
        d.CopyReferenceForCells(3, 1);
        for (auto& pt : d.Points) pt.Sample = 450.0f, pt.Ratio = 0.5f;
    }
    ASSERT_EQ(d.Points.size(), 3u);
    exam.SetForceReference(false);
    exam.Start();
    ASSERT_EQ(d.Points.size(), 6u);
    EXPECT_EQ(exam.PointIndex.load(), 3);
    for (size_t i = 3; i < 6; ++i) {
        EXPECT_EQ(d.Points[i].Reference, 900.0f);
        EXPECT_EQ(d.Points[i].Sample, 0.0f);
    }
    EXPECT_EQ(d.Points[0].Sample, 450.0f);
}

}  // namespace
