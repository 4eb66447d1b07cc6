// From instrument answers to spectrum points: references, the R-mode gain
// rule, samples, energies, copies for several cells, the stored baseline,
// and what PointStored posts.
#include <gtest/gtest.h>

#include "instrument/instrument_tables.h"
#include "instrument/recording_owner.h"
#include "modes/spectrum/spectrum_exam.h"

using namespace absorbix;

namespace {

// A reference answer is six bytes: two gain bytes, then the float from byte 2 on.
std::vector<uint8_t> RefPayload(uint8_t gainA, uint8_t gainB, float value) {
    std::vector<uint8_t> p{gainA, gainB, 0, 0, 0, 0};
    EncodeFloat(value, p.data() + 2);
    return p;
}

// Packs each float into 4 bytes, in order.
std::vector<uint8_t> Values(std::initializer_list<float> vs) {
    std::vector<uint8_t> p(vs.size() * 4);
    size_t i = 0;
    for (float v : vs) EncodeFloat(v, p.data() + 4 * i++);
    return p;
}

TEST(SpectrumData, ReferenceAnswerAppendsAPointWithoutCountingIt) {
    TSpectrumExamData d;
    d.SetDataMode(dmAbs);
    const auto p = RefPayload(3, 4, 1234.5f);
    ASSERT_TRUE(d.StoreReference(5000, p.data(), 6));
    ASSERT_EQ(d.Points.size(), 1u);
    const TExamPoint& pt = d.Points[0];
    EXPECT_EQ(pt.X, 5000);
    EXPECT_EQ(pt.GainA, 3);
    EXPECT_EQ(pt.GainB, 4);
    EXPECT_EQ(pt.Reference, 1234.5f);
    EXPECT_EQ(pt.Dark, 0.0f);
    // A reference only prepares a point; Count stays 0 until a sample answer completes it.
    EXPECT_EQ(d.Count, 0);
}

TEST(SpectrumData, ReflectModeGainRule) {
    struct {
        double displayMax;
        uint8_t reported;
        uint8_t gain;
        float factor;
    } cases[] = {
        {100, 5, 5, 1.0f},      // c = 5
        {10, 5, 8, 0.125f},     // c = log2(320) = 8.32
        {200, 0, 0, 1.0f},      // c = -1: no correction
        {100 * 4 / 3.0, 1, 1, 1.0f},  // c = log2(1.5) = 0.58 -> 1
        {0, 5, 0, 1.0f},        // no usable display range
    };
    // In R mode c = log2(2^reported × 100 / displayMax) is rounded to nearest to give GainA, and
    // Factor = 2^(reported − gain). For reported 5 and a display max of 10: 32·100/10 = 320, c =
    // 8.32 becomes 8, and the factor is 2^-3 = 0.125. A negative c keeps the reported gain, and a
    // zero display max gives gain 0 with factor 1.
    for (auto c : cases) {
        TSpectrumExamData d;
        d.SetDataMode(dmReflect);
        d.SetDisplayRange(0, c.displayMax);
        const auto ref = RefPayload(c.reported, 2, 800.0f);
        ASSERT_TRUE(d.StoreReference(4000, ref.data(), 6));
        const TExamPoint& pt = d.Points[0];
        EXPECT_EQ(pt.GainA, c.gain) << c.displayMax;
        EXPECT_FLOAT_EQ(pt.Factor, c.factor) << c.displayMax;
        // The stored reference is the answer times the factor.
        EXPECT_FLOAT_EQ(pt.Reference, 800.0f * c.factor);
        // Both signals scale by the same factor.
        const auto s = Values({400.0f});
        ASSERT_TRUE(d.StoreSample(0, s.data(), 4));
        EXPECT_FLOAT_EQ(d.Points[0].Sample, 400.0f * c.factor);
        // Sample and reference share the factor, so the ratio stays 400/800 = 0.5.
        EXPECT_FLOAT_EQ(d.Points[0].Ratio, 0.5f);
    }
}

TEST(SpectrumData, HalfwayGainRoundsToEven) {
    uint8_t gain;
    float factor;
    // 2^0 * 100 / DisplayMax = 2^2.5 -> c = 2.5 -> 2.
    TSpectrumExamData::ReflectGain(0, 100 / std::pow(2.0, 2.5), gain, factor);
    EXPECT_EQ(gain, 2);
    // The factor is 2^(0 − 2) = 0.25.
    EXPECT_FLOAT_EQ(factor, 0.25f);
}

TEST(SpectrumData, SampleAnswerCompletesThePointAtItsIndex) {
    TSpectrumExamData d;
    for (float ref : {1000.0f, 0.02f, 5.0f}) {
        const auto p = RefPayload(1, 1, ref);
        d.StoreReference(2000, p.data(), 6);
    }
    // Dark is subtracted from sample and reference: (0.06 − 0.01) / (0.02 − 0.01) = 5, which is
    // clamped to 4.
    d.Points[1].Dark = 0.01f;
    const auto half = Values({500.0f, 9.0f});  // a pair: the first value counts
    ASSERT_TRUE(d.StoreSample(0, half.data(), 8));
    EXPECT_FLOAT_EQ(d.Points[0].Ratio, 0.5f);
    EXPECT_EQ(d.Points[0].Sample, 500.0f);
    const auto big = Values({0.06f});
    ASSERT_TRUE(d.StoreSample(1, big.data(), 4));
    EXPECT_EQ(d.Points[1].Ratio, 4.0f);  // 5 clamped
    const auto neg = Values({-100.0f});
    ASSERT_TRUE(d.StoreSample(2, neg.data(), 4));
    // -100 / 5 = -20 is clamped to -4, so ratios lie in [-4, 4].
    EXPECT_EQ(d.Points[2].Ratio, -4.0f);
    EXPECT_EQ(d.Count, 3);
    // Beyond the prepared points: refused, nothing counted.
    EXPECT_FALSE(d.StoreSample(3, half.data(), 4));
    EXPECT_FALSE(d.StoreSample(-1, half.data(), 4));
    EXPECT_EQ(d.Count, 3);
}

TEST(SpectrumData, EnergyAnswersAppendFinishedPoints) {
    TSpectrumExamData d;
    const auto one = Values({4500.0f});
    const auto pair = Values({2500.0f, 7000.0f});
    // Energy answers are divided by 1000, so 4500 gives 4.5. The pair keeps only its first value,
    // 2500, which gives 2.5. Each stored energy counts.
    ASSERT_TRUE(d.StoreEnergy(0, 3000, one.data(), 4));
    ASSERT_TRUE(d.StoreEnergyPair(7, 3010, pair.data(), 8));
    ASSERT_EQ(d.Points.size(), 2u);
    EXPECT_FLOAT_EQ(d.Points[0].Ratio, 4.5f);
    EXPECT_FLOAT_EQ(d.Points[1].Ratio, 2.5f);
    EXPECT_EQ(d.Points[1].X, 3010);
    EXPECT_EQ(d.Count, 2);
    float v;
    int x;
    ASSERT_TRUE(d.GetEnergyPoint(1, x, v));
    EXPECT_FLOAT_EQ(v, 2.5f);
}

TEST(SpectrumData, CopyReferenceForCellsRepeatsTheBlock) {
    TSpectrumExamData d;
    for (int i = 0; i < 5; ++i) {
        const auto p = RefPayload(uint8_t(i), 1, 100.0f + i);
        d.StoreReference(2000 + 10 * i, p.data(), 6);
    }
    // For one cell the list stays as it is.
    d.CopyReferenceForCells(1, 0);
    EXPECT_EQ(d.Points.size(), 5u);
    // For three cells the five-point block is repeated to 15 points. Still no reading is counted.
    d.CopyReferenceForCells(3, 0);
    ASSERT_EQ(d.Points.size(), 15u);
    EXPECT_EQ(d.Points[5], d.Points[0]);
    EXPECT_EQ(d.Points[10], d.Points[0]);
    EXPECT_EQ(d.Points[14], d.Points[4]);
    EXPECT_EQ(d.Count, 0);
}

TEST(SpectrumData, ValuesByDataMode) {
    TExamPoint p;
    p.Ratio = 0.5f;
    // Abs = -log10 Ratio, T% and R% are 100·Ratio, and energy is the ratio itself.
    EXPECT_NEAR(TSpectrumExamData::DisplayValue(p, dmAbs), 0.30103, 1e-6);
    EXPECT_FLOAT_EQ(TSpectrumExamData::DisplayValue(p, dmTrans), 50.0f);
    EXPECT_FLOAT_EQ(TSpectrumExamData::DisplayValue(p, dmReflect), 50.0f);
    EXPECT_FLOAT_EQ(TSpectrumExamData::DisplayValue(p, dmEnergy), 0.5f);
    p.Ratio = 0;
    // A ratio of 0 reads as absorbance 4.
    EXPECT_EQ(TSpectrumExamData::DisplayValue(p, dmAbs), 4.0f);
    // Accessors answer false past the end and leave their outputs alone.
    TSpectrumExamData d;
    d.Points.push_back(p);
    float v = 7;
    int x = 9;
    EXPECT_FALSE(d.GetAbsPoint(1, x, v));
    EXPECT_FALSE(d.ListTransAt(1, d.Points, v, x));
    EXPECT_EQ(v, 7);
    EXPECT_EQ(x, 9);
}

class BaselineCopyTest : public ::testing::Test {
protected:
    // Baseline of cells 1, 2, 3 over 10 wavelengths: 30 points whose
    // reference is their index.
    void SetUp() override {
        // Tables() is shared state: it is reset before filling and again in TearDown, so no other
        // test sees this baseline. The lock is held while the baseline is filled.
        Tables().reset();
        auto l = Tables().lock();
        Tables().SpecBaseCells = {1, 2, 3};
        for (int i = 0; i < 30; ++i) {
            TExamPoint p;
            // Points come in blocks of 10 per cell: point i belongs to cell i/10 + 1 at wavelength
            // 2000 + 10·(i % 10), so cell 2's block holds references 10 to 19.
            p.X = static_cast<int16_t>(2000 + 10 * (i % 10));
            p.Reference = static_cast<float>(i);
            p.GainA = 2;
            Tables().SpecBaseline.push_back(p);
        }
    }
    void TearDown() override { Tables().reset(); }
    std::vector<float> Prepare(std::vector<int> cells) {
        TSpectrumExamData d;
        // The four leftover points must be gone after preparing.
        d.Points.resize(4);  // emptied first
        // 2000 to 2090 in steps of 10 is 10 wavelengths, the length of each baseline block.
        EXPECT_TRUE(d.PrepareScanPoints(2000, 2090, cells, 10));
        std::vector<float> refs;
        for (const auto& p : d.Points) refs.push_back(p.Reference);
        return refs;
    }
    static std::vector<float> Range(int from, int to) {
        std::vector<float> r;
        for (int i = from; i <= to; ++i) r.push_back(float(i));
        return r;
    }
};

TEST_F(BaselineCopyTest, CopiesTheBlocksOfTheChosenCells) {
    EXPECT_EQ(Prepare({3}), Range(20, 29));
    EXPECT_EQ(Prepare({1, 2, 3}), Range(0, 29));
    std::vector<float> threeThenOne = Range(20, 29);
    for (float v : Range(0, 9)) threeThenOne.push_back(v);
    // Blocks follow the order in which the cells are given.
    EXPECT_EQ(Prepare({3, 1}), threeThenOne);
    // An unknown cell still returns true (Prepare expects it) but leaves no points.
    EXPECT_EQ(Prepare({5}), std::vector<float>{});  // not in the baseline
    EXPECT_EQ(Prepare({}), std::vector<float>{});
    // As many cells as the baseline: taken by position, numbers not compared.
    EXPECT_EQ(Prepare({4, 5, 6}), Range(0, 29));
}

TEST(SpectrumPointStored, PostsTheDisplayValueTruncated) {
    RecordingOwner owner;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = std::make_shared<TInstrumentTypeParameter>();
    TSpectrumExam exam(nullptr, rec, &owner);
    TSpectrumExamParam p = exam.GetParam();
    p.ResultType = dmEnergy;
    exam.SetParam(p);
    TExamPoint pt;
    pt.X = 4321;
    pt.Ratio = -0.123456f;
    exam.Data->Points.push_back(pt);
    exam.PointStored(0);
    exam.PointStored(1);  // no such point: nothing
    const auto msgs = owner.messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].id, uint32_t(WM_EXAM_POINT));
    EXPECT_EQ(msgs[0].wParam, 4321);
    // -0.123456 × 100000 = -12345.6, truncated toward zero to -12345.
    EXPECT_EQ(msgs[0].lParam, -12345);
}

}  // namespace
