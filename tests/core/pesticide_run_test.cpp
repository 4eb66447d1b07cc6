// The pesticide run end to end on the emulated instrument with noise off:
// an enzyme blank and samples in the cell changer, read at the start of the
// reaction and after it, give each sample's inhibition as the samples' own
// model has it; the emulator's enzyme sample itself.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>

#include "emulator/emulator.h"
#include "emulator/enzyme_sample.h"
#include "emulator/instrument_model.h"
#include "instrument/recording_owner.h"
#include "instrument/serial_port.h"
#include "modes/pesticide/pesticide_exam.h"
#include "modes/pesticide/pesticide_record.h"

using namespace absorbix;
using namespace std::chrono_literals;
using absorbix::sim::Emulator;

namespace {

std::shared_ptr<TInstrumentRec> MakeInstrument(int typeId, int cellCount, uint8_t waveType = 0) {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = static_cast<int16_t>(typeId);
    profile->CellCount = static_cast<int16_t>(cellCount);
    profile->WaveType = waveType;
    profile->AutoCell = true;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    rec->LinkByte = 1;
    rec->setStatus(isReady);
    return rec;
}

// Answers the prompts until the run ends; the readings it posted.
std::vector<ExamMessage> RunToEnd(TExam& exam, RecordingOwner& owner, std::string* lost = nullptr) {
    std::vector<ExamMessage> points;
    for (;;) {
        auto m = owner.next(10s);
        if (!m) {
            ADD_FAILURE() << "the run did not end";
            exam.Stop();
            return points;
        }
        switch (m->id) {
        case WM_EXAM_POINT: points.push_back(*m); break;
        case WM_ASK_REFERENCE:
        case WM_ASK_SAMPLE: exam.Resume(); break;
        case WM_EXAM_LINK_LOST:
            if (lost) *lost = m->text;
            else ADD_FAILURE() << m->text;
            return points;
        case WM_EXAM_DONE: return points;
        default: break;
        }
    }
}

double Expected(double absorbance, double nm) {
    return Emulator::process().withModel([&](sim::InstrumentModel& m) { return m.noiselessAbsorbance(absorbance, nm); });
}

TEST(EnzymeSample, RisesAt410NmByTheUninhibitedShareOfItsRate) {
    const auto s = sim::MakeSample("enzyme:0.2:0.002:0.25");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), "enzyme:0.2:0.002:0.25");
    EXPECT_DOUBLE_EQ(s->absorbance(410, 0), 0.2);
    EXPECT_DOUBLE_EQ(s->absorbance(410, 180), 0.2 + 0.002 * 0.75 * 180);
    // One sigma (40 nm) off the band: e^-1/2 of the product; far off only A0.
    EXPECT_NEAR(s->absorbance(450, 180), 0.2 + 0.27 * std::exp(-0.5), 1e-12);
    EXPECT_NEAR(s->absorbance(800, 180), 0.2, 1e-12);
    for (const char* bad : {"enzyme:0.2:0.002", "enzyme:0.2:-0.002:0", "enzyme:0.2:0.002:1.5", "enzyme:0.2:0.002:-0.1"})
        EXPECT_EQ(sim::MakeSample(bad), nullptr) << bad;
}

class PesticideRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        Emulator::process().reset();
        Emulator::process().withModel([this](sim::InstrumentModel& m) {
            m.setClock([this] { return now.load(); });
            return 0;
        });
    }
    void TearDown() override {
        // The instrument's own clock again: the test's goes with the test.
        Emulator::process().withModel([](sim::InstrumentModel& m) {
            const auto born = std::chrono::steady_clock::now();
            m.setClock([born] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - born).count(); });
            return 0;
        });
        Emulator::process().reset();
    }
    std::atomic<double> now{0.0};
};

// Start phase at the moment the samples are placed, end phase 180 s later
// on the instrument's clock: blank in cell 1, then inhibitions 0, 0.25, 0.5,
// 0.9 and a sample without enzyme activity.
TEST_F(PesticideRunTest, BlankAndSamplesGiveTheirInhibitionRates) {
    ASSERT_TRUE(Emulator::process().setOptions(
        "cells=enzyme:0.2:0.002:0;enzyme:0.2:0.002:0;enzyme:0.2:0.002:0.25;enzyme:0.2:0.002:0.5;"
        "enzyme:0.2:0.002:0.9;enzyme:0.3:0.002:1"));
    RecordingOwner owner;
    TPesticideExam exam(std::shared_ptr<SerialPort>(CreateSerialPort("sim:noise=0,model=40,cellcount=8")),
                        MakeInstrument(40, 8, 1), &owner);
    TPesticideParam p = exam.GetParam();
    p.SampleCells = {1, 2, 3, 4, 5, 6};
    exam.SetParam(p);
    exam.SetForceReference(true);
    ASSERT_TRUE(exam.Start());
    const std::vector<ExamMessage> start = RunToEnd(exam, owner);
    now = 180.0;
    exam.SetForceReference(false);
    ASSERT_TRUE(exam.Start());
    const std::vector<ExamMessage> end = RunToEnd(exam, owner);
    ASSERT_EQ(start.size(), 6u);
    ASSERT_EQ(end.size(), 6u);
    EXPECT_EQ(end.front().index, 6);  // the end phase follows the start phase's readings

    TPesticideRecord record;
    record.Param = exam.GetParam();
    record.Points = exam.WaveData().Points;
    const std::vector<TPesticideRow> rows = record.Rows();
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_TRUE(rows[0].Blank);
    const double blank = Expected(0.2 + 0.36, 410) - Expected(0.2, 410);
    const double inhibition[] = {0, 0, 0.25, 0.5, 0.9, 1};
    const double a0[] = {0.2, 0.2, 0.2, 0.2, 0.2, 0.3};
    for (size_t i = 1; i < 6; ++i) {
        EXPECT_EQ(rows[i].Cell, static_cast<int>(i + 1));
        ASSERT_TRUE(rows[i].RatePercent) << i;
        const double sample = Expected(a0[i] + 0.36 * (1 - inhibition[i]), 410) - Expected(a0[i], 410);
        // The emulator's own readings, and what they stand for.
        EXPECT_NEAR(*rows[i].RatePercent, 100 * (blank - sample) / blank, 1e-3) << i;
        EXPECT_NEAR(*rows[i].RatePercent, 100 * inhibition[i], 1.0) << i;
    }
}

// A model without a cell changer reads one position per run, in its sample
// place, against the reference in place 1.
TEST_F(PesticideRunTest, AOneCellModelReadsItsSamplePlace) {
    ASSERT_TRUE(Emulator::process().setOptions("cells=blank;enzyme:0.2:0.002:0"));
    RecordingOwner owner;
    TPesticideExam exam(std::shared_ptr<SerialPort>(CreateSerialPort("sim:noise=0,model=10")),
                        MakeInstrument(10, 6), &owner);
    TPesticideParam p = exam.GetParam();
    p.ReferCellNo = 1;
    p.FirstSampleCell = 2;
    p.SampleCells = {2};
    exam.SetParam(p);
    exam.SetForceReference(true);
    ASSERT_TRUE(exam.Start());
    ASSERT_EQ(RunToEnd(exam, owner).size(), 1u);
    now = 180.0;
    exam.SetForceReference(false);
    ASSERT_TRUE(exam.Start());
    ASSERT_EQ(RunToEnd(exam, owner).size(), 1u);
    TPesticideRecord record;
    record.Param = exam.GetParam();
    record.Points = exam.WaveData().Points;
    const std::vector<TPesticideRow> rows = record.Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Cell, 2);
    EXPECT_TRUE(rows[0].Blank);
    ASSERT_TRUE(rows[0].Start && rows[0].End);
    EXPECT_NEAR(*rows[0].Start, Expected(0.2, 410), 1e-5);
    EXPECT_NEAR(*rows[0].End, Expected(0.56, 410), 1e-5);
}

// An end phase that loses the instrument keeps what was measured: the
// start readings and the end readings before the fault, each row paired
// with its own cell; rows without an end reading have no rate.
TEST_F(PesticideRunTest, ALostLinkInTheEndPhaseKeepsTheReadingsBeforeIt) {
    ASSERT_TRUE(Emulator::process().setOptions(
        "cells=enzyme:0.2:0.002:0;enzyme:0.2:0.002:0.5;enzyme:0.2:0.002:0.5;enzyme:0.2:0.002:0.5"));
    RecordingOwner owner;
    TPesticideExam exam(std::shared_ptr<SerialPort>(CreateSerialPort("sim:noise=0,model=40,cellcount=8")),
                        MakeInstrument(40, 8, 1), &owner);
    TPesticideParam p = exam.GetParam();
    p.SampleCells = {1, 2, 3, 4};
    exam.SetParam(p);
    exam.SetForceReference(true);
    ASSERT_TRUE(exam.Start());
    ASSERT_EQ(RunToEnd(exam, owner).size(), 4u);
    now = 180.0;
    // Speed, then five answers per cell: the third cell's reading is
    // damaged on every try.
    ASSERT_TRUE(Emulator::process().setOptions("faultafter=15,flipbit=3"));
    exam.SetForceReference(false);
    ASSERT_TRUE(exam.Start());
    std::string lost;
    const std::vector<ExamMessage> end = RunToEnd(exam, owner, &lost);
    EXPECT_FALSE(lost.empty());
    ASSERT_EQ(end.size(), 2u);

    TPesticideRecord record;
    record.Param = exam.GetParam();
    for (const ExamMessage& m : end) EXPECT_GE(m.index, 4);
    {
        auto& d = exam.WaveData();
        auto l = d.lock();
        for (size_t i = 0; i < 6; ++i) record.Points.push_back(d.Points[i]);
    }
    const std::vector<TPesticideRow> rows = record.Rows();
    ASSERT_EQ(rows.size(), 4u);
    ASSERT_TRUE(rows[1].RatePercent);
    EXPECT_NEAR(*rows[1].RatePercent, 50.0, 1.0);
    for (size_t i : {2u, 3u}) {
        EXPECT_TRUE(rows[i].Start) << i;
        EXPECT_FALSE(rows[i].End) << i;
        EXPECT_FALSE(rows[i].RatePercent) << i;
    }
}

}  // namespace
