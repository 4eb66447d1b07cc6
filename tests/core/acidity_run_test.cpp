// Acidity runs end to end on the emulated instrument with noise off:
// indicator samples of known pH give the indicator's own absorbances, the
// curve through the pairs passes through every pair, and the page saved
// and loaded again is the same page.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <sstream>

#include "emulator/emulator.h"
#include "emulator/indicator_sample.h"
#include "instrument/recording_owner.h"
#include "instrument/serial_port.h"
#include "modes/acidity/acidity_exam.h"
#include "modes/acidity/acidity_method.h"
#include "modes/acidity/acidity_record_file.h"

using namespace absorbix;
using namespace std::chrono_literals;
using absorbix::sim::Emulator;
using absorbix::sim::IndicatorSample;

namespace {

std::shared_ptr<TInstrumentRec> MakeInstrument(int typeId, int cellCount, uint8_t waveType) {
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

struct Posted {
    std::vector<ExamMessage> points;
    std::vector<ExamMessage> formulas;
};

Posted RunToEnd(TExam& exam, RecordingOwner& owner) {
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
        case WM_ASK_SAMPLE: exam.Resume(); break;
        case WM_EXAM_LINK_LOST: ADD_FAILURE() << m->text; return out;
        case WM_EXAM_DONE: return out;
        default: break;
        }
    }
}

// What the instrument reads for a sample of absorbance `a` at `nm`.
double Expected(double a, double nm) {
    return Emulator::process().withModel([&](sim::InstrumentModel& m) { return m.noiselessAbsorbance(a, nm); });
}

class AcidityRunTest : public ::testing::Test {
protected:
    void SetUp() override { Emulator::process().reset(); }
    void TearDown() override { Emulator::process().reset(); }
};

TEST(IndicatorSample, IsTheAcidBaseMixtureWithAnIsosbesticPoint) {
    const double iso = IndicatorSample::IsosbesticNm();
    EXPECT_GT(iso, IndicatorSample::kAcidCentreNm);
    EXPECT_LT(iso, IndicatorSample::kBaseCentreNm);
    const double a0 = IndicatorSample(2.0, 7.0).absorbance(iso, 0);
    for (double ph : {2.0, 5.0, 7.0, 9.0, 12.0}) {
        const IndicatorSample s(ph, 7.0);
        EXPECT_NEAR(s.absorbance(iso, 0), a0, 1e-12) << ph;
        // (A_acid + A_base r) / (1 + r), r = 10^(pH - pKa).
        const double r = std::pow(10.0, ph - 7.0);
        for (double nm : {430.0, 600.0})
            EXPECT_NEAR(s.absorbance(nm, 0),
                        (IndicatorSample::AcidForm(nm) + IndicatorSample::BaseForm(nm) * r) / (1 + r), 1e-12);
    }
    // At pH = pKa half of each form.
    EXPECT_NEAR(IndicatorSample(7.0, 7.0).absorbance(600, 0),
                0.5 * (IndicatorSample::AcidForm(600) + IndicatorSample::BaseForm(600)), 1e-12);
    EXPECT_EQ(sim::MakeSample("indicator:4.5:7")->name(), "indicator:4.5:7");
    EXPECT_EQ(sim::MakeSample("indicator:4.5"), nullptr);
}

// Seven indicator samples (pKa 7) at pH 4 to 10 in cells 1 to 7, the blank
// in the last place, read at 600 nm: each formula value within 0.5 % of the
// indicator's own absorbance, and the curve through the pairs passes
// through every pair.
TEST_F(AcidityRunTest, IndicatorSamplesGiveTheirTitrationCurve) {
    std::ostringstream cells;
    for (int ph = 4; ph <= 10; ++ph) cells << (ph > 4 ? ";" : "") << "indicator:" << ph << ":7";
    ASSERT_TRUE(Emulator::process().setOptions("cells=" + cells.str()));
    RecordingOwner owner;
    TAcidityExam exam(std::shared_ptr<SerialPort>(CreateSerialPort("sim:noise=0,model=40,cellcount=8")),
                      MakeInstrument(40, 8, 1), &owner);
    TAcidityParam p = exam.GetParam();
    ASSERT_EQ(SetAcidityMethod(p, 0, {6000}), TQuantMethodFault::None);
    p.SampleCells = {1, 2, 3, 4, 5, 6, 7};
    p.ReferCellNo = 8;
    exam.SetParam(p);
    exam.SetRunOption(1);
    exam.SetForceReference(true);
    ASSERT_TRUE(exam.Start());
    const Posted r = RunToEnd(exam, owner);
    ASSERT_EQ(r.formulas.size(), 7u);

    TAcidityRecord record;
    record.Param = exam.GetParam();
    {
        auto l = exam.Data->lock();
        record.Points = exam.Data->Points;
    }
    for (int ph = 4; ph <= 10; ++ph) record.Acidity.push_back(static_cast<float>(ph));
    ASSERT_EQ(record.SampleCount(), 7);
    for (int k = 0; k < 7; ++k) {
        const double own = IndicatorSample(4.0 + k, 7.0).absorbance(600, 0);
        ASSERT_TRUE(record.FormulaValue(k)) << k;
        EXPECT_NEAR(*record.FormulaValue(k), Expected(own, 600), 1e-4) << k;
        EXPECT_NEAR(*record.FormulaValue(k), own, 0.005 * std::max(own, 0.1)) << k;
        EXPECT_NEAR(r.formulas[static_cast<size_t>(k)].value, *record.FormulaValue(k), 1e-5) << k;
        EXPECT_EQ(record.Cell(k), k + 1);
    }
    const std::vector<TAcidityPair> pairs = record.Pairs();
    ASSERT_EQ(pairs.size(), 7u);
    const TAcidityCurve curve = FitAcidityCurve(pairs);
    ASSERT_TRUE(curve.ok());
    for (const TAcidityPair& pr : pairs) EXPECT_NEAR(*curve.At(pr.first), pr.second, 1e-6) << pr.first;

    // Saved and loaded again: the same page, the same pairs.
    QTemporaryDir dir;
    const QString path = dir.filePath("titration.adt");
    ASSERT_TRUE(exam.SaveToFile(path, record.Param, record.Acidity, record.Points));
    const TAcidityRecord back = LoadAcidityRecord(path);
    EXPECT_EQ(back.Points, record.Points);
    EXPECT_EQ(back.Acidity, record.Acidity);
    EXPECT_EQ(back.Pairs(), pairs);
}

}  // namespace
