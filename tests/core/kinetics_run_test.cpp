// Kinetics runs end to end on the emulated instrument with noise off: a
// reaction of known rate read at its time points, the stored zeroing of a
// model that keeps one per cell, and a reference kept for the next run of
// a series. The readings follow the sample's own model (kinetic:A0:RATE);
// the runs take real seconds (a few), so the rates are checked with room
// for the scheduling of the waits.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "emulator/emulator.h"
#include "instrument/auto_zero_exam.h"
#include "instrument/instrument_tables.h"
#include "instrument/recording_owner.h"
#include "instrument/serial_port.h"
#include "modes/kinetics/kinetics_exam.h"

using namespace absorbix;
using namespace std::chrono_literals;
using absorbix::sim::Emulator;

namespace {

std::shared_ptr<TInstrumentRec> MakeInstrument(int typeId, int cellCount) {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = static_cast<int16_t>(typeId);
    profile->CellCount = static_cast<int16_t>(cellCount);
    profile->AutoCell = true;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    rec->LinkByte = 1;
    rec->setStatus(isReady);
    return rec;
}

// Answers the prompts until the run ends; stops a run that waits after
// its zeroing, as the window does. Returns the posted points.
std::vector<ExamMessage> RunToEnd(TExam& exam, RecordingOwner& owner) {
    std::vector<ExamMessage> points;
    for (;;) {
        auto m = owner.next(20s);
        if (!m) {
            ADD_FAILURE() << "the run did not end";
            exam.Stop();
            return points;
        }
        switch (m->id) {
        case WM_EXAM_POINT: points.push_back(*m); break;
        case WM_ASK_REFER_POS:
        case WM_ASK_SAMPLE_POS:
        case WM_ASK_REFERENCE:
        case WM_ASK_SAMPLE:
        case WM_ASK_WAVELENGTH:
        case WM_ASK_BLACK: exam.Resume(); break;
        case WM_ZEROING_DONE:
            if (exam.capabilities().ZeroingDoneEndsRun) {
                exam.Stop();
                return points;
            }
            break;
        case WM_EXAM_LINK_LOST: ADD_FAILURE() << m->text; return points;
        case WM_EXAM_DONE: return points;
        default: break;
        }
    }
}

double Expected(double absorbance) {
    return Emulator::process().withModel([&](sim::InstrumentModel& m) { return m.noiselessAbsorbance(absorbance, 340); });
}

class KineticsRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        Emulator::process().reset();
        Tables().reset();
    }
    void TearDown() override {
        Emulator::process().reset();
        Tables().reset();
    }
    static std::shared_ptr<SerialPort> Port(const std::string& options) {
        return std::shared_ptr<SerialPort>(CreateSerialPort("sim:noise=0," + options));
    }
    static TKineticsExamParam Param(TKineticsExamParam p) {
        p.WaveLength = 3400;
        p.TimeInternal = 1;
        p.TimeCount = 3;
        return p;
    }
    // Per-second change between consecutive points of one cell.
    static void ExpectRate(const std::vector<ExamMessage>& pts, size_t first, double rate) {
        for (size_t i = first + 1; i < first + 4; ++i)
            EXPECT_NEAR(pts[i].value - pts[i - 1].value, rate, std::abs(rate) * 0.1) << i;
    }
};

TEST_F(KineticsRunTest, AReactionIsReadAtItsTimePoints) {
    RecordingOwner owner;
    // The reference in place 1, the reaction in the sample place 2.
    ASSERT_TRUE(Emulator::process().setOptions("cells=blank;kinetic:0.8:-0.01"));
    TKineticsExam exam(Port("model=70"), MakeInstrument(70, 6), &owner);
    exam.SetParam(Param(exam.GetParam()));
    exam.SetRunOption(1);
    ASSERT_TRUE(exam.Start());
    const auto pts = RunToEnd(exam, owner);
    ASSERT_EQ(pts.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pts[i].wParam, i);
        EXPECT_EQ(pts[i].index, i);
        EXPECT_EQ(pts[i].lParam, static_cast<int64_t>(std::trunc(static_cast<float>(pts[i].value) * 100000.0)));
    }
    ExpectRate(pts, 0, Expected(0.8) - Expected(0.81));
    // The sample has been in its cell a while before the first reading.
    EXPECT_LT(pts[0].value, Expected(0.8) + 1e-6);
    EXPECT_GT(pts[0].value, Expected(0.7));
}

TEST_F(KineticsRunTest, AModelWithAZeroingPerCellReadsAgainstIt) {
    RecordingOwner owner;
    ASSERT_TRUE(Emulator::process().setOptions("cells=blank;blank;blank"));
    auto inst = MakeInstrument(11, 6);
    {
        auto l = Tables().lock();
        Tables().KinZeroCells = {1, 3};
        Tables().KinZeroWave = 3400;
        Tables().KinZeroStep = 1;
        Tables().KinZeroTime = 3;
    }
    {
        TAutoZeroExam zero(Port("model=11"), inst, &owner);
        ASSERT_TRUE(zero.Start3());
        RunToEnd(zero, owner);
    }
    TKineticsZeroing zeroing;
    {
        auto l = Tables().lock();
        zeroing.Points = Tables().KinZeroTable;
        zeroing.Cells = Tables().KinZeroCells;
    }
    ASSERT_EQ(zeroing.Points.size(), 8u);
    ASSERT_NE(zeroing.Points[0].Reference, 0.0f);

    ASSERT_TRUE(Emulator::process().setOptions("cell1=kinetic:0.3:0.02,cell3=kinetic:0.5:0.01"));
    TKineticsExam exam(Port("model=11"), inst, &owner);
    TKineticsExamParam p = Param(exam.GetParam());
    p.SampleCells = {1, 3};
    exam.SetParam(p);
    exam.SetZeroing(zeroing);
    exam.SetRunOption(1);
    ASSERT_TRUE(exam.Start());
    const auto pts = RunToEnd(exam, owner);
    ASSERT_EQ(pts.size(), 8u);
    EXPECT_EQ(pts[4].wParam, 0);
    EXPECT_EQ(pts[4].index, 4);
    ExpectRate(pts, 0, 0.02);
    ExpectRate(pts, 4, 0.01);
}

TEST_F(KineticsRunTest, TheNextRunOfASeriesKeepsTheReference) {
    RecordingOwner owner;
    ASSERT_TRUE(Emulator::process().setOptions("cells=blank;flat:0.4"));
    TKineticsExam exam(Port("model=10"), MakeInstrument(10, 6), &owner);
    TKineticsExamParam p = Param(exam.GetParam());
    p.TimeCount = 1;
    exam.SetParam(p);
    exam.SetRunOption(1);
    ASSERT_TRUE(exam.Start());
    ASSERT_EQ(RunToEnd(exam, owner).size(), 2u);
    EXPECT_EQ(exam.RefCount.load(), 1);
    exam.Data->SavePoints();
    exam.SetRunOption(0);
    ASSERT_TRUE(exam.Restart());
    const auto second = RunToEnd(exam, owner);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(exam.RefCount.load(), 0);  // no reference measured
    EXPECT_NEAR(second[1].value, Emulator::process().withModel([](sim::InstrumentModel& m) {
        return m.noiselessAbsorbance(0.4, 340);
    }), 1e-4);
}

}  // namespace
