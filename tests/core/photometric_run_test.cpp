// Photometric runs end to end on the emulated instrument with noise off:
// readings and formula values against the samples' own absorbances, later
// runs that keep the earlier ones, and formulas without a value.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "emulator/dye_sample.h"
#include "emulator/emulator.h"
#include "instrument/recording_owner.h"
#include "instrument/serial_port.h"
#include "modes/photometric/photometric_exam.h"

using namespace absorbix;
using namespace std::chrono_literals;
using absorbix::sim::Emulator;

namespace {

// Builds a ready instrument record around a fresh profile with AutoCell on and LinkByte 1, so no
// profile files are read; waveType stays 0 unless a test passes it, as the cell-changer test does
// with 1.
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

// Messages kept in arrival order and split by kind; with two wavelengths per sample, points[2 *
// cell] is a sample's first wavelength and points[2 * cell + 1] its second.
struct Posted {
    std::vector<ExamMessage> points;
    std::vector<ExamMessage> formulas;
};

// Answers the prompts until the run ends.
Posted RunToEnd(TExam& exam, RecordingOwner& owner) {
    // Each prompt is answered with Resume, as an operator would. Ten seconds with no message at
    // all counts as a hung run, and the run is stopped so the exam does not outlive the test. Link
    // loss and done both end the loop, and any other message is ignored.
    Posted out;
    for (;;) {
        auto m = owner.next(10s);
        if (!m) {
            ADD_FAILURE() << "the run did not end";
            exam.Stop();
            return out;
        }
        switch (m->id) {
        case WM_EXAM_POINT: out.points.push_back(*m); break;
        case WM_EXAM_FORMULA: out.formulas.push_back(*m); break;
        case WM_ASK_REFER_POS:
        case WM_ASK_SAMPLE_POS:
        case WM_ASK_SAMPLE:
        case WM_ASK_BLACK: exam.Resume(); break;
        case WM_EXAM_LINK_LOST: ADD_FAILURE() << m->text; return out;
        case WM_EXAM_DONE: return out;
        default: break;
        }
    }
}

// The expected reading is the sample's absorbance sent through the emulator's own model without
// noise, not the raw absorbance; nm is in nanometres, while the exam's Waves are in tenths (5000
// for 500 nm).
double Expected(double absorbance, double nm) {
    return Emulator::process().withModel([&](sim::InstrumentModel& m) { return m.noiselessAbsorbance(absorbance, nm); });
}

class PhotometricRunTest : public ::testing::Test {
protected:
    // The emulator is one instance for the whole process, so options such as cells set by
    // setOptions would carry into the next test without a reset on both sides.
    void SetUp() override { Emulator::process().reset(); }
    void TearDown() override { Emulator::process().reset(); }
    // Noise is always switched off, and the test's options follow it; this is what lets readings
    // match Expected within 1e-4.
    std::shared_ptr<SerialPort> Port(const std::string& options) {
        return std::shared_ptr<SerialPort>(CreateSerialPort("sim:noise=0," + options));
    }
};

TEST_F(PhotometricRunTest, AFlatSampleReadsItsAbsorbanceAndTheFormulasCombineIt) {
    RecordingOwner owner;
    TPhotometricExam exam(Port("model=10,cells=blank;flat:0.5"), MakeInstrument(10, 6), &owner);
    TPhotometricParam p = exam.GetParam();
    p.Waves = {5000, 6000};
    p.ReferCellNo = 1;
    p.FirstSampleCell = 2;
    p.Formulas = {{"D", "A-B"}, {"Q", "A/B"}};
    exam.SetParam(p);
    exam.SetRunOption(1);
    ASSERT_TRUE(exam.Start());
    const Posted r = RunToEnd(exam, owner);
    ASSERT_EQ(r.points.size(), 2u);
    const double a = Expected(0.5, 500), b = Expected(0.5, 600);
    EXPECT_EQ(r.points[0].wParam, 5000);
    EXPECT_NEAR(r.points[0].value, a, 1e-4);
    EXPECT_NEAR(r.points[1].value, b, 1e-4);
    // Checks that a flat 0.5 sample, sent through the model, still reads about 0.5; a model that
    // drifted far off would fail here instead of being trusted by the checks above.
    EXPECT_NEAR(a, 0.5, 1e-2);  // what the expectation stands for
    // lParam carries the reading as float bits, so it can travel in the message's integer
    // parameter; the comparison is exact because both sides are the same float.
    EXPECT_EQ(FloatFromBits(r.points[0].lParam), static_cast<float>(r.points[0].value));
    ASSERT_EQ(r.formulas.size(), 2u);
    EXPECT_EQ(r.formulas[0].wParam, 0);
    // A is the model's value at 500 nm and B its value at 600 nm, both near 0.5, so D comes out
    // near zero and Q near one.
    EXPECT_NEAR(r.formulas[0].value, a - b, 1e-4);
    EXPECT_NEAR(r.formulas[1].value, a / b, 1e-4);
    EXPECT_EQ(r.formulas[1].index, 0);
}

TEST_F(PhotometricRunTest, LaterRunsWithOneReferenceKeepTheEarlierReadings) {
    RecordingOwner owner;
    // The cells are set on the instrument, not in the port name, which is
    // applied again at every open.
    ASSERT_TRUE(Emulator::process().setOptions("cells=blank;flat:0.3"));
    TPhotometricExam exam(Port("model=10"), MakeInstrument(10, 6), &owner);
    TPhotometricParam p = exam.GetParam();
    p.Waves = {5000, 6000};
    p.ReferCellNo = 1;
    p.FirstSampleCell = 2;
    exam.SetParam(p);
    exam.SetRunOption(1);
    ASSERT_TRUE(exam.Start());
    RunToEnd(exam, owner);
    // With the forced reference off, the second run reuses the stored reference, and the RefCount
    // of 0 below depends on it.
    exam.SetForceReference(false);
    // Cell 2 changes from 0.3 to 1.2 between runs; if the second run reported 0.3, old data was
    // reused instead of measured.
    ASSERT_TRUE(Emulator::process().setOptions("cell2=flat:1.2"));
    exam.SetRunOption(0);
    ASSERT_TRUE(exam.Start());
    const Posted second = RunToEnd(exam, owner);
    ASSERT_EQ(second.points.size(), 2u);
    EXPECT_EQ(second.points[0].index, 2);
    EXPECT_NEAR(second.points[0].value, Expected(1.2, 500), 1e-4);
    const auto& pts = exam.WaveData().Points;
    // Four points: the first run's two wavelengths, then the second run's two. So pts[0] is 0.3 at
    // 500 nm and pts[3] is 1.2 at 600 nm; a second run that replaced the data would leave only
    // two.
    ASSERT_EQ(pts.size(), 4u);
    EXPECT_NEAR(RatioToAbs(pts[0].Ratio), Expected(0.3, 500), 1e-4);
    EXPECT_NEAR(RatioToAbs(pts[3].Ratio), Expected(1.2, 600), 1e-4);
    // The second run sent no reference measurement.
    EXPECT_EQ(exam.RefCount.load(), 0);
}

TEST_F(PhotometricRunTest, ADyeSeriesInACellChangerReadsEachConcentration) {
    RecordingOwner owner;
    // A type 40 instrument with WaveType 1 and three dye cells; no reference cell is set, and the
    // samples sit in cells 1 to 3.
    TPhotometricExam exam(Port("model=40,cellcount=6,cells=dye:0.5;dye:1;dye:1.5"), MakeInstrument(40, 6, 1), &owner);
    TPhotometricParam p = exam.GetParam();
    // The peak wavelength is listed first, so even-numbered points are the 550 nm reading and
    // odd-numbered points the 450 nm reading of each cell.
    p.Waves = {5500, 4500};
    p.SampleCells = {1, 2, 3};
    p.Formulas = {{"Net", "A-B"}};
    exam.SetParam(p);
    exam.SetRunOption(1);
    ASSERT_TRUE(exam.Start());
    const Posted r = RunToEnd(exam, owner);
    ASSERT_EQ(r.points.size(), 6u);
    ASSERT_EQ(r.formulas.size(), 3u);
    for (int cell = 0; cell < 3; ++cell) {
        // Concentrations 0.5, 1 and 1.5 for cells 1 to 3, matching the dye entries in the port
        // options.
        const sim::DyeSample dye(0.5 * (cell + 1));
        const double peak = Expected(dye.absorbance(550, 0), 550);
        const double side = Expected(dye.absorbance(450, 0), 450);
        EXPECT_NEAR(r.points[2 * cell].value, peak, 1e-4) << cell;
        EXPECT_NEAR(r.points[2 * cell + 1].value, side, 1e-4) << cell;
        EXPECT_NEAR(r.formulas[cell].value, peak - side, 1e-4) << cell;
        // The cell travels with the reading.
        EXPECT_EQ(exam.WaveData().Points[static_cast<size_t>(2 * cell)].Time, cell + 1);
    }
}

TEST_F(PhotometricRunTest, AFormulaWithoutAValueIsReportedMissingAndTheRunGoesOn) {
    RecordingOwner owner;
    TPhotometricExam exam(Port("model=10,cells=blank;flat:0.5"), MakeInstrument(10, 6), &owner);
    TPhotometricParam p = exam.GetParam();
    p.Waves = {5000, 6000};
    p.ReferCellNo = 1;
    p.FirstSampleCell = 2;
    // B-B is zero, so Z has no finite value.
    p.Formulas = {{"Z", "A/(B-B)"}, {"C", "C+A"}};  // C: a letter beyond the wavelengths (a loaded file)
    exam.SetParam(p);
    exam.SetRunOption(1);
    ASSERT_TRUE(exam.Start());
    const Posted r = RunToEnd(exam, owner);
    ASSERT_EQ(r.formulas.size(), 2u);
    // A formula without a value still posts its message, so two arrive; each has no value and an
    // lParam of 0 instead of float bits.
    for (const ExamMessage& m : r.formulas) {
        EXPECT_FALSE(m.hasValue());
        EXPECT_EQ(m.lParam, 0);
    }
}

}  // namespace
