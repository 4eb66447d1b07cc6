// Whole spectrum runs against a scripted instrument: which reference each
// sample meets when one reference pass serves several cells, the gains the
// sample commands carry, and the values the window receives.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <mutex>

#include "instrument/recording_owner.h"
#include "modes/spectrum/spectrum_exam.h"
#include "support/scripted_instrument.h"

using namespace absorbix;
using namespace absorbix::test;
using namespace std::chrono_literals;

namespace {

std::shared_ptr<TInstrumentRec> MakeInstrument(int typeId, int cellCount) {
    auto profile = std::make_shared<TInstrumentTypeParameter>();
    profile->TypeID = static_cast<int16_t>(typeId);
    profile->CellCount = static_cast<int16_t>(cellCount);
    profile->AutoCell = true;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = profile;
    rec->LinkByte = 1;
    return rec;
}

// An instrument that remembers the wavelength and cell it was set to. %T
// answers gains (refGain, 1) and the wavelength in tenths as the reference
// value; a single measurement answers cell x 100 + wavelength / 10, so every
// sample tells where it was measured.
class Spectrometer {
public:
    explicit Spectrometer(uint8_t refGain) : refGain_(refGain) {}

    Bytes Answer(const Bytes& f) {
        std::lock_guard l(mutex_);
        switch (f[3]) {
        case 0x80: wave_ = DecodeWave(f.data() + 6); return AnswerFrame(0x80);
        case 0x81: {
            Bytes w(2);
            EncodeWave(wave_, w.data());
            return AnswerFrame(0x81, 0, 0, w);
        }
        case 0x50: cell_ = f[4]; return AnswerFrame(0x50);
        case 0x51: return AnswerFrame(0x51, 0, 0, {cell_});
        case 0x40: {
            Bytes p{refGain_, 1};
            const Bytes v = FloatBytes(float(wave_));
            p.insert(p.end(), v.begin(), v.end());
            return AnswerFrame(0x40, 0, 0, p);
        }
        case 0x41:
            sampleGains_.push_back({f[4], f[5]});
            return AnswerFrame(0x41, f[4], f[5], FloatBytes(float(cell_ * 100 + wave_ / 10)));
        default: return AnswerFrame(f[3]);
        }
    }
    std::vector<std::pair<uint8_t, uint8_t>> SampleGains() const {
        std::lock_guard l(mutex_);
        return sampleGains_;
    }

private:
    mutable std::mutex mutex_;
    uint8_t refGain_;
    uint16_t wave_ = 0;
    uint8_t cell_ = 0;
    std::vector<std::pair<uint8_t, uint8_t>> sampleGains_;
};

struct RunResult {
    TExamPointList points;
    std::vector<std::pair<int64_t, int64_t>> posted;  // wavelength, value
    std::vector<std::pair<uint8_t, uint8_t>> sampleGains;
};

RunResult Scan(int typeId, uint8_t mode, double resultMax, std::vector<int32_t> cells, uint8_t refGain) {
    Spectrometer device(refGain);
    ScriptedInstrument inst([&](const Bytes& f) { return device.Answer(f); });
    RecordingOwner owner;
    TSpectrumExam exam(inst.port(), MakeInstrument(typeId, 4), &owner);
    TSpectrumExamParam p = exam.GetParam();
    p.ResultType = mode;
    p.ResultMax = resultMax;
    p.WaveMin = 2000;
    p.WaveMax = 2040;
    p.Stepping = 20;
    p.SampleCells = std::move(cells);
    p.ReferCellNo = 4;
    exam.SetParam(p);
    exam.SetRunOption(0);
    RunResult r;
    EXPECT_TRUE(exam.Start());
    EXPECT_TRUE(owner.waitFor(WM_EXAM_DONE, 10s));
    exam.Data->CopyPointsTo(r.points);
    for (const ExamMessage& m : owner.messages())
        if (m.id == WM_EXAM_POINT) r.posted.push_back({m.wParam, m.lParam});
    r.sampleGains = device.SampleGains();
    return r;
}

TEST(SpectrumRun, OneReferencePassServesEveryCellAtTheSameWavelengths) {
    // Model 40: the reference is measured once (in cell 4) and copied for
    // cells 1 and 3; the samples of cell 3 meet the references of their
    // own wavelengths.
    const RunResult r = Scan(40, dmTrans, 0.01, {1, 3}, 2);
    ASSERT_EQ(r.points.size(), 6u);
    const int waves[] = {2000, 2020, 2040};
    for (size_t i = 0; i < 6; ++i) {
        const int wave = waves[i % 3];
        const int cell = i < 3 ? 1 : 3;
        const TExamPoint& pt = r.points[i];
        EXPECT_EQ(pt.X, wave) << i;
        EXPECT_EQ(pt.Reference, float(wave)) << i;
        EXPECT_EQ(pt.Sample, float(cell * 100 + wave / 10)) << i;
        EXPECT_FLOAT_EQ(pt.Ratio, float(cell * 100 + wave / 10) / float(wave)) << i;
    }
    // Every sample command carries the gains of its reference.
    EXPECT_EQ(r.sampleGains, (std::vector<std::pair<uint8_t, uint8_t>>(6, {2, 1})));
    // The window sees T% x 100000 at each wavelength, cell after cell.
    ASSERT_EQ(r.posted.size(), 6u);
    EXPECT_EQ(r.posted[3].first, 2000);
    EXPECT_EQ(r.posted[3].second, 2500000);  // cell 3 at 200 nm: 500 / 2000
}

TEST(SpectrumRun, ReflectModeMeasuresTheSampleAtTheRaisedGain) {
    // Display maximum 10 with a reported gain 5: the sample is measured at
    // gain 8 and both signals are scaled by 1/8, which leaves their ratio.
    const RunResult r = Scan(10, dmReflect, 10, {1}, 5);
    ASSERT_EQ(r.points.size(), 3u);
    for (const auto& g : r.sampleGains) EXPECT_EQ(g, (std::pair<uint8_t, uint8_t>{8, 1}));
    ASSERT_EQ(r.sampleGains.size(), 3u);
    // 202 nm; without a sample position the sample stays in reference cell 4.
    const TExamPoint& pt = r.points[1];
    EXPECT_EQ(pt.GainA, 8);
    EXPECT_FLOAT_EQ(pt.Factor, 0.125f);
    EXPECT_FLOAT_EQ(pt.Reference, 2020 * 0.125f);
    EXPECT_FLOAT_EQ(pt.Sample, 602 * 0.125f);
    EXPECT_FLOAT_EQ(pt.Ratio, 602.0f / 2020.0f);
    ASSERT_EQ(r.posted.size(), 3u);
    EXPECT_EQ(r.posted[1].first, 2020);
    EXPECT_NEAR(r.posted[1].second / 100000.0, 100.0 * 602 / 2020, 1e-4);
}

}  // namespace
