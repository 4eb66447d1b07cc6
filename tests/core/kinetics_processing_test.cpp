// Processing of kinetics pages, the spectrum's read with time for
// wavelength (readings every TimeInternal seconds from 0): peak picking,
// conversions and arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "instrument/korvel_binding.h"
#include "modes/kinetics/kinetics_record_processing.h"
#include "modes/spectrum/spectrum_arithmetic.h"

using namespace absorbix;

namespace {

class KineticsPeaks : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv(KorvelBinding::kLibDirVariable)) oldLibDir_ = old;
        setenv(KorvelBinding::kLibDirVariable, ABSORBIX_LIB_DIR, 1);
    }
    void TearDown() override {
        if (oldLibDir_) setenv(KorvelBinding::kLibDirVariable, oldLibDir_->c_str(), 1);
        else unsetenv(KorvelBinding::kLibDirVariable);
    }
    std::optional<std::string> oldLibDir_;
};

// Readings every 2 s (mode E: the value is the stored ratio) of a peak
// symmetric about reading 10.5, that is about 21 s.
TKineticsRecord PeakBetweenReadings() {
    TKineticsRecord r;
    r.Param.ResultType = dmEnergy;
    r.Param.TimeInternal = 2;
    r.Param.TimeCount = 40;
    for (int i = 0; i <= 20; ++i) {
        TExamPoint p;
        p.Time = static_cast<float>(2 * i);
        const double d = i - 10.5;
        p.Ratio = static_cast<float>(0.2 + std::exp(-d * d / 8.0));
        r.Points.push_back(p);
    }
    return r;
}

TEST_F(KineticsPeaks, AFreeMarkSitsAtItsLocationTimesTheIntervalADockedOneOnAReading) {
    const TKineticsRecord r = PeakBetweenReadings();
    for (bool dock : {false, true}) {
        SCOPED_TRACE(dock ? "docked" : "free");
        TPeakPickingSettings s;
        s.PickThreshold = kKineticsPickThreshold;
        s.PickWidth = 6;  // seconds: 3 readings
        s.PickDock = dock;
        std::vector<TPeakMark> marks;
        ASSERT_TRUE(FindKineticsPeaks(r, s, marks));
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_TRUE(marks[0].Peak);
        if (dock) {
            // Location 10.5 + 0.05, truncated: reading 10, at 20 s.
            EXPECT_EQ(marks[0].PointIndex, 10);
            EXPECT_EQ(marks[0].X, 20.0);
            EXPECT_EQ(marks[0].Y, r.Value(10));
        } else {
            EXPECT_NEAR(marks[0].X, 21.0, 0.1);
            EXPECT_NEAR(marks[0].Y, 1.2, 0.05);
        }
    }
}

// Readings in Abs every `interval` seconds of `values`.
TKineticsRecord AbsRecord(int interval, const std::vector<double>& values, const QString& caption = "p") {
    TKineticsRecord r;
    r.Caption = caption;
    r.Param.ResultType = dmAbs;
    r.Param.TimeInternal = static_cast<uint16_t>(interval);
    r.Param.TimeCount = interval * (static_cast<int>(values.size()) - 1);
    r.Param.WaveLength = 3400;
    for (size_t i = 0; i < values.size(); ++i) {
        TExamPoint p;
        p.Time = static_cast<float>(interval * i);
        p.Ratio = static_cast<float>(std::pow(10.0, -values[i]));
        r.Points.push_back(p);
    }
    return r;
}

TEST(KineticsConversion, TheDerivativeOfARampIsItsRatePerSecond) {
    // 0.5 falling by 0.01 per second, read every 2 s: 0.02 per reading.
    std::vector<double> v;
    for (int i = 0; i <= 30; ++i) v.push_back(0.5 - 0.02 * i);
    const TKineticsRecord source = AbsRecord(2, v);
    TConversionChoice c;
    c.Kind = TConversionKind::Derivative;
    c.DeltaLambda = 1;
    c.Order = 1;
    TKineticsRecord out;
    ASSERT_EQ(ConvertKineticsRecord(source, c, out), TConversionResult::Done);
    EXPECT_EQ(out.Caption, "p--Derivative");
    ASSERT_EQ(out.Size(), source.Size());
    for (int i = 0; i < out.Size(); ++i) {
        EXPECT_EQ(out.X(i), 2.0 * i) << i;  // each reading keeps its time
        EXPECT_NEAR(out.Value(i), -0.01, 2e-5) << i;
    }
    // Too few readings for a derivative of spacing 10 (121 needed).
    c.DeltaLambda = 10;
    EXPECT_EQ(ConvertKineticsRecord(source, c, out), TConversionResult::TooFewPoints);
}

TEST(KineticsConversion, AbsAndTransmittanceSwapModesAndKeepTheRatios) {
    const TKineticsRecord source = AbsRecord(1, {1.0, 2.0});
    TConversionChoice c;
    c.Kind = TConversionKind::AbsT;
    TKineticsRecord out;
    ASSERT_EQ(ConvertKineticsRecord(source, c, out), TConversionResult::Done);
    EXPECT_EQ(out.Caption, "p--ABS<-->T%");
    EXPECT_EQ(out.Param.ResultType, dmTrans);
    EXPECT_EQ(out.Param.ResultMax, 100);
    EXPECT_EQ(out.Param.WaveLength, 3400);  // every other field copied
    EXPECT_NEAR(out.Value(0), 10.0, 1e-4);   // 1 Abs is 10 %T
    EXPECT_NEAR(out.Value(1), 1.0, 1e-5);
    // A page in E has no such conversion: the new page holds nothing.
    TKineticsRecord energy = source;
    energy.Param.ResultType = dmEnergy;
    EXPECT_EQ(ConvertKineticsRecord(energy, c, out), TConversionResult::WrongMode);
    EXPECT_TRUE(out.Empty());
}

TEST(KineticsArithmetic, PagesOfTheSameTimingCombineReadingByReading) {
    const TKineticsRecord a = AbsRecord(1, {0.5, 0.6, 0.7}, "a");
    const TKineticsRecord b = AbsRecord(1, {0.1, 0.1, 0.2}, "b");
    TKineticsRecord out;
    ASSERT_TRUE(CombineKineticsRecords(a, TSpectrumArithmetic::kSubtract, b, out));
    ASSERT_EQ(out.Size(), 3);
    EXPECT_NEAR(out.Value(0), 0.4, 1e-5);
    EXPECT_NEAR(out.Value(2), 0.5, 1e-5);
    EXPECT_EQ(out.X(2), 2.0);
    // Another interval, measuring time or data mode does not match.
    TKineticsRecord other = b;
    other.Param.TimeInternal = 2;
    EXPECT_FALSE(CombineKineticsRecords(a, TSpectrumArithmetic::kSubtract, other, out));
    other = b;
    other.Param.ResultType = dmTrans;
    EXPECT_FALSE(CombineKineticsRecords(a, TSpectrumArithmetic::kAdd, other, out));
}

}  // namespace
