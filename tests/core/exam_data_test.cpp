/*
 * Tests for the in-memory helpers behind a measurement run. They cover the sample ratio and its
 * conversions to absorbance and percent, TExamData's bounds-checked point accessors, key removal
 * and saved points, and the base-class store and prepare calls that refuse data. They also cover
 * the last-match lookup of a cell-correction wavelength and the truncating, saturating 32-bit
 * scaling of values. Nothing touches a file or a port.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "instrument/exam_messages.h"
#include "records/exam_data.h"

#include <limits>

using namespace absorbix;

TEST(ExamPointTest, RatioAndConversions) {
    struct Case {
        const char* what;
        float sample, reference, dark, ratio;
    } cases[] = {
        {"plain half", 0.5f, 1.0f, 0.0f, 0.5f},
        {"clamped above", 0.06f, 0.02f, 0.01f, 4.0f},
        {"zero denominator positive", 2.0f, 1.0f, 1.0f, 4.0f},
        {"zero denominator negative", 0.5f, 1.0f, 1.0f, -4.0f},
        {"zero over zero", 1.0f, 1.0f, 1.0f, -4.0f},
        {"clamped below", -10.0f, 1.0f, 0.0f, -4.0f},
    };
    // The cases pin the ratio (sample minus dark) / (reference minus dark) to the range [-4, 4].
    // For example, 0.05 / 0.01 = 5 becomes 4. When the denominator is zero the result is 4 only if
    // the numerator is positive, and -4 if it is negative or zero.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(ComputeRatio(c.sample, c.reference, c.dark), c.ratio);
    }
    // Absorbance is -log10(ratio), so 0.5 gives 0.30103. A ratio of zero or below gives the cap 4,
    // and transmittance is the ratio times 100.
    EXPECT_NEAR(RatioToAbs(0.5f), 0.30103f, 1e-5);
    EXPECT_FLOAT_EQ(RatioToTrans(0.5f), 50.0f);
    EXPECT_FLOAT_EQ(RatioToAbs(0.0f), 4.0f);
    EXPECT_FLOAT_EQ(RatioToAbs(-0.2f), 4.0f);
    EXPECT_FLOAT_EQ(FractionFromPercent(25.0f), 0.25f);
    // FractionFromAbs inverts absorbance: 10^-2 gives 0.01.
    EXPECT_NEAR(FractionFromAbs(2.0f), 0.01f, 1e-7);
}

TEST(ExamDataTest, AccessorsStayInsideTheList) {
    TExamData d;
    for (int i = 0; i < 10; ++i) {
        TExamPoint p;
        p.GainA = static_cast<uint8_t>(i);
        p.GainB = static_cast<uint8_t>(i + 1);
        d.AddPoint(p);
    }
    EXPECT_EQ(d.Count, 10);
    uint8_t g = 99;
    // Index 10 is one past the last of ten points and -1 is below the first. Both are refused
    // without writing to the output argument.
    EXPECT_FALSE(d.GainA(10, g));
    EXPECT_FALSE(d.GainB(-1, g));
    EXPECT_EQ(g, 99);  // untouched
    EXPECT_TRUE(d.GainA(9, g));
    EXPECT_EQ(g, 9);
    EXPECT_TRUE(d.GainB(0, g));
    EXPECT_EQ(g, 1);
    int x;
    float s, r, dark;
    uint8_t ga, gb;
    // GetPoint returns GainB before GainA, so ga here must read back point 3's GainA of 3.
    EXPECT_FALSE(d.GetPoint(10, x, s, r, gb, ga, dark));
    EXPECT_TRUE(d.GetPoint(3, x, s, r, gb, ga, dark));
    EXPECT_EQ(ga, 3);

    // ResetCount only zeroes Count and keeps the stored points; Clear empties the list itself.
    d.ResetCount();
    EXPECT_EQ(d.Count, 0);
    EXPECT_EQ(d.Points.size(), 10u);
    d.Clear();
    EXPECT_TRUE(d.Points.empty());
}

TEST(ExamDataTest, KeysAndSavedPointsAndBaseDefaults) {
    TExamData d;
    d.Keys = {5, 7, 5};
    EXPECT_TRUE(d.HasKey(7));
    // With 5 listed twice, RemoveKey drops only the first 5, leaving {7, 5}.
    EXPECT_TRUE(d.RemoveKey(5));
    EXPECT_EQ(d.Keys, (std::vector<int32_t>{7, 5}));
    EXPECT_FALSE(d.RemoveKey(42));

    d.AddPoint(TExamPoint{});
    d.SavePoints();
    EXPECT_EQ(d.SavedPoints.size(), 1u);

    const uint8_t payload[8] = {};
    // In the base TExamData these store and prepare calls refuse the input and return false, so
    // the sample count stays 0.
    EXPECT_FALSE(d.StoreReference(5000, payload, 6));
    EXPECT_FALSE(d.StoreSample(0, payload, 4));
    EXPECT_FALSE(d.PrepareScanPoints(0, 10, {1}, 1));
    EXPECT_EQ(d.GetSampleCount(), 0);

    d.SetEndTime(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 59)));
    // The seconds are dropped from the text, not rounded: 05:06:59 prints as 05:06.
    EXPECT_EQ(d.EndTimeText(), QStringLiteral("2026-03-04 05:06"));
}

TEST(ExamDataTest, CellCorrectionWaveIndexTakesLastMatch) {
    // The returned index is the last position that holds the wavelength; a wavelength that is not
    // in the list gives 0.
    EXPECT_EQ(TExamData::CellCorrWaveIndex(6500, {5500, 6500}), 1);
    EXPECT_EQ(TExamData::CellCorrWaveIndex(5500, {5500, 6500, 5500}), 2);
    EXPECT_EQ(TExamData::CellCorrWaveIndex(4000, {5500, 6500}), 0);
}

TEST(ExamMessageTest, ScaledValuesTruncateAndStayInThe32BitRange) {
    struct Case {
        double value;
        int64_t scaled;
    } cases[] = {
        {0.30103, 30103},
        {-0.123456789, -12345},
        {1e-6, 0},
        {4.0, 400000},
        {1e9, 2147483647},
        {-1e9, -2147483648LL},
        {std::numeric_limits<double>::infinity(), 2147483647},
        {-std::numeric_limits<double>::infinity(), -2147483648LL},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    // Values are scaled by 100000 and truncated toward zero, so -0.123456789 becomes -12345.
    // Results saturate at the int32 limits, infinities saturate too, and NaN gives 0.
    for (const auto& c : cases) EXPECT_EQ(ScaledValue(c.value), c.scaled) << c.value;
    EXPECT_EQ(FloatFromBits(FloatBits(1.5f)), 1.5f);
}
