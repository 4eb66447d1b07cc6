// DNA/protein runs end to end on the emulated instrument with noise off:
// concentrations from the emulator's nucleic-acid sample, the preset
// formulas on the sample's own absorbances, the background correction, and
// which readings are reported.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>

#include "emulator/emulator.h"
#include "emulator/nucleic_sample.h"
#include "instrument/recording_owner.h"
#include "instrument/serial_port.h"
#include "modes/dnaprot/dnaprot_exam.h"
#include "modes/dnaprot/dnaprot_method.h"

using namespace absorbix;
using namespace std::chrono_literals;
using absorbix::sim::Emulator;

namespace {

std::shared_ptr<TInstrumentRec> MakeInstrument(int typeId, int cellCount, uint8_t waveType = 0) {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = static_cast<int16_t>(typeId);
    profile->CellCount = static_cast<int16_t>(cellCount);
    profile->WaveType = waveType;
    // The black-block model has one cell position, set by hand.
    profile->AutoCell = typeId != 192;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    rec->LinkByte = 1;
    rec->setStatus(isReady);
    return rec;
}

struct Posted {
    std::vector<ExamMessage> points;
    std::vector<ExamMessage> formulas;
    TExamPointList stored;  // the run's points at its end
};

// With `handHeld`, a model of one cell position whose wavelength is set by
// hand: the test sets the wavelength and puts the blank, the black block
// and the sample in as the prompts ask.
Posted RunToEnd(TExam& exam, RecordingOwner& owner, const std::string& handHeld = {}) {
    Posted out;
    auto place = [&](const std::string& options) {
        if (!handHeld.empty()) EXPECT_TRUE(Emulator::process().setOptions(options));
        exam.Resume();
    };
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
        case WM_ASK_REFER_POS: place("cell1=blank,black=out"); break;
        case WM_ASK_BLACK: place("black=in"); break;
        case WM_ASK_SAMPLE_POS: place("cell1=" + handHeld + ",black=out"); break;
        case WM_ASK_WAVELENGTH:
            // Set by hand on the instrument.
            if (!handHeld.empty())
                Emulator::process().withModel(
                    [&](sim::InstrumentModel& model) { model.state().wavelengthTenths = int(m->wParam); });
            exam.Resume();
            break;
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

class DNAProtRunTest : public ::testing::Test {
protected:
    void SetUp() override { Emulator::process().reset(); }
    void TearDown() override { Emulator::process().reset(); }

    Posted Run(const std::string& sample, int method, const TDNAProtCoefficients& k, std::pair<int, int> nm,
               bool correction, const QString& r = "1", int model = 10) {
        RecordingOwner owner;
        const std::string options = "sim:noise=0,model=" + std::to_string(model) + ",cells=blank;" + sample;
        TDNAProtExam exam(std::shared_ptr<SerialPort>(CreateSerialPort(options)), MakeInstrument(model, 6), &owner);
        TDNAProtParam p = exam.GetParam();
        p.ExamMethod = static_cast<uint8_t>(method);
        p.WlRevise = correction;
        p.Waves = DNAProtWaves(nm.first * 10, nm.second * 10, correction);
        p.Formulas = DNAProtFormulas(method, k, correction, r);
        p.ReferCellNo = 1;
        p.FirstSampleCell = 2;
        exam.SetParam(p);
        exam.SetRunOption(1);
        EXPECT_TRUE(exam.Start());
        Posted out = RunToEnd(exam, owner, model == 192 ? sample : std::string());
        auto l = exam.Data->lock();
        out.stored = exam.Data->Points;
        return out;
    }
};

// One A260 unit is 50 ug/mL: the user-defined method "50 * A260".
TEST_F(DNAProtRunTest, AKnownDNASampleGivesFiftyPerA260Unit) {
    for (double ug : {10.0, 40.0, 75.0}) {
        std::ostringstream name;
        name << "dna:" << ug << ":0:0";
        const Posted r = Run(name.str(), dmUserDefined, {"0", "50", "0", "0"}, {280, 260}, false);
        ASSERT_EQ(r.formulas.size(), 3u) << ug;
        EXPECT_NEAR(r.formulas[1].value, ug, 0.01 * ug) << ug;
        // Pure DNA: A260/A280 near 1.8 through the instrument too (A2/A1 here).
        EXPECT_NEAR(1.0 / r.formulas[0].value, 1.8, 0.018) << ug;
    }
}

// The presets on a DNA/protein mixture: each value within 1 % of its
// formula worked out on what the sample absorbs at the two wavelengths.
TEST_F(DNAProtRunTest, PresetMethodsGiveTheirFormulaOnTheSamplesOwnAbsorbances) {
    const sim::NucleicSample sample(30, 400, 0);
    for (int method : {dmA230A260, dmA280A260}) {
        const auto [a1, a2] = DNAProtPresetWaves(method);
        const Posted r = Run("dna:30:400:0", method, DNAProtPresetCoefficients(method), {a1, a2}, false);
        const double a = Expected(sample.absorbance(a1, 0), a1);
        const double b = Expected(sample.absorbance(a2, 0), a2);
        ASSERT_EQ(r.points.size(), 2u);
        EXPECT_NEAR(r.points[0].value, a, 1e-4);
        EXPECT_NEAR(r.points[1].value, b, 1e-4);
        const double dna = method == dmA230A260 ? 49.1 * b - 3.48 * a : 62.9 * a - 36.0 * b;
        const double protein = method == dmA230A260 ? 183.0 * a - 75.8 * b : 1552 * b - 757.3 * a;
        ASSERT_EQ(r.formulas.size(), 3u);
        EXPECT_NEAR(r.formulas[0].value, a / b, 0.01 * a / b) << method;
        EXPECT_NEAR(r.formulas[1].value, dna, 0.01 * std::abs(dna)) << method;
        EXPECT_NEAR(r.formulas[2].value, protein, 0.01 * std::abs(protein)) << method;
    }
}

// Turbidity lifts every wavelength alike; the 320 nm reading with R = 1
// takes it out again. The background reading is measured, never reported.
TEST_F(DNAProtRunTest, BackgroundCorrectionRemovesTurbidityAndStaysUnreported) {
    const TDNAProtCoefficients k = DNAProtPresetCoefficients(dmA280A260);
    const Posted clear = Run("dna:40:100:0", dmA280A260, k, {260, 280}, false);
    const Posted turbid = Run("dna:40:100:0.2", dmA280A260, k, {260, 280}, true);
    ASSERT_EQ(turbid.points.size(), 2u);
    for (const ExamMessage& m : turbid.points) EXPECT_NE(m.wParam, 3200);
    ASSERT_EQ(clear.formulas.size(), 3u);
    ASSERT_EQ(turbid.formulas.size(), 3u);
    for (int i : {1, 2}) EXPECT_NEAR(turbid.formulas[i].value, clear.formulas[i].value, 0.01 * std::abs(clear.formulas[i].value)) << i;
    // The ratio is not corrected: the turbidity shows in it.
    EXPECT_LT(turbid.formulas[0].value, clear.formulas[0].value - 0.1);
}

// The model that reads a black block at every wavelength: its dark
// readings enter the DNA/protein readings as they do the photometric ones.
TEST_F(DNAProtRunTest, TheBlackBlockModelMeasuresWithItsDarkReadings) {
    const sim::NucleicSample sample(40, 0, 0);
    const Posted r = Run("dna:40:0:0", dmUserDefined, {"0", "50", "0", "0"}, {280, 260}, true, "1", 192);
    ASSERT_EQ(r.points.size(), 2u);
    EXPECT_NEAR(r.points[1].value, Expected(sample.absorbance(260, 0), 260), 1e-3);
    ASSERT_EQ(r.formulas.size(), 3u);
    EXPECT_NEAR(r.formulas[1].value, 40.0, 0.4);
    // Each reading carries the black block's dark reading of its wavelength.
    ASSERT_EQ(r.stored.size(), 3u);
    for (const TExamPoint& pt : r.stored) {
        EXPECT_GT(pt.Dark, 0.0f) << pt.X;
        EXPECT_NEAR(pt.Ratio, (pt.Sample - pt.Dark) / (pt.Reference - pt.Dark), 1e-6) << pt.X;
    }
}

// Without correction a wavelength of 320 nm is the user's own and shows.
TEST_F(DNAProtRunTest, AUsersOwn320nmReadingIsReported) {
    const Posted r = Run("dna:40:0:0.3", dmUserDefined, {"1", "1", "1", "1"}, {320, 260}, false);
    ASSERT_EQ(r.points.size(), 2u);
    EXPECT_EQ(r.points[0].wParam, 3200);
    EXPECT_NEAR(r.points[0].value, Expected(0.3, 320), 1e-4);
}

}  // namespace
