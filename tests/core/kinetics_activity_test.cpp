// Enzyme activity from a page's readings: both methods, the two-point
// case, a range without spread, a range past the readings, a falling
// absorbance, the factors checked, and the cell chosen on a page of
// several cells. Expected values are computed by hand.
#include <gtest/gtest.h>

#include "modes/kinetics/kinetics_activity.h"
#include "modes/kinetics/kinetics_record.h"

using namespace absorbix;

namespace {

// Readings every `step` s from 0 to `end` s of value a0 + rate x t.
std::vector<TActivityReading> Line(int step, int end, double a0, double rate) {
    // Time runs from 0 up to and including `end`, so Line(1, 10, ...) gives 11 readings, the last
    // at 10 s, which the refusal cases below rely on.
    std::vector<TActivityReading> r;
    for (int t = 0; t <= end; t += step) r.push_back({double(t), a0 + rate * t});
    return r;
}

// Method keeps the struct's default here; the first test shows that with K = 1 the result's Factor
// is exactly 1, so the factor is the K given.
TActivityInput SimplifiedK(int from, int to, double k) {
    TActivityInput in;
    in.StartTime = from;
    in.EndTime = to;
    in.K = k;
    return in;
}

// With the original formula the factor comes from epsilon, dilution and path;
// ActivityFactor(18500, 1, 1) gives 54.054054, which is 10^6 / 18500.
TActivityInput Original(int from, int to, double epsilon, double dilution, double path) {
    TActivityInput in;
    in.StartTime = from;
    in.EndTime = to;
    in.Method = TActivityMethod::OriginalFormula;
    in.Epsilon = epsilon;
    in.Dilution = dilution;
    in.Path = path;
    return in;
}

// A slope of 0.001 Abs/s becomes 0.06 per minute, times K = 1; ActivityText shows it with three
// decimals.
TEST(Activity, ARiseOfOneThousandthPerSecondIsSixHundredthsPerMinute) {
    const auto o = CalculateActivity(Line(1, 60, 0.2, 0.001), 1, SimplifiedK(0, 60, 1));
    ASSERT_TRUE(o.Result) << o.Message.toStdString();
    EXPECT_NEAR(o.Result->Value, 0.06, 1e-7);
    EXPECT_EQ(ActivityText(o.Result->Value), QStringLiteral("0.060"));
    EXPECT_EQ(o.Result->Factor, 1.0);
}

// 54.054054 x 0.06 = 3.2432, shown as "3.243"; the result also carries back the epsilon and method
// it used.
TEST(Activity, OriginalFormulaWithTheDialogsDefaults) {
    EXPECT_NEAR(ActivityFactor(18500, 1, 1), 54.054054054, 1e-8);
    const auto o = CalculateActivity(Line(1, 60, 0.2, 0.001), 1, Original(0, 60, 18500, 1, 1));
    ASSERT_TRUE(o.Result);
    EXPECT_EQ(ActivityText(o.Result->Value), QStringLiteral("3.243"));  // 54.054 x 0.06
    EXPECT_EQ(o.Result->Epsilon, 18500);
    EXPECT_EQ(o.Result->Method, TActivityMethod::OriginalFormula);
}

// With interval 10 the range holds only the readings at 30 and 40 s: (0.8 - 0.5) / 10 s = 0.03/s,
// times 60 = 1.8/min, times K = 2 gives 3.6.
TEST(Activity, TwoReadingsUseTheirDifference) {
    // Readings at 0, 10, ... 50 s; 30 ... 40 s is readings 3 and 4.
    const std::vector<TActivityReading> r{{0, 0}, {10, 0.1}, {20, 0.3}, {30, 0.5}, {40, 0.8}, {50, 1.0}};
    const auto o = CalculateActivity(r, 10, SimplifiedK(30, 40, 2));
    ASSERT_TRUE(o.Result);
    EXPECT_NEAR(o.Result->Value, 2 * 0.3 * 60 / 10, 1e-12);  // 3.6
}

// The exact match with double(0.55f) x 60 shows the fitted slope passes through float before the
// minute scaling, while LeastSquaresSlope itself returns 0.55 exactly; fewer than two points give
// no slope.
TEST(Activity, TheFitUsesTheGridTimesAndSinglePrecision) {
    // y = 1, 3, 2, 5 at x = 10, 12, 14, 16: slope by hand
    // (52 x 11 - 4 x 154) / (52^2 - 4 x 696) = -44 / -80 = 0.55.
    const std::vector<TActivityReading> r{{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}, {10, 1}, {12, 3}, {14, 2}, {16, 5}};
    const auto o = CalculateActivity(r, 2, SimplifiedK(10, 16, 1));
    ASSERT_TRUE(o.Result);
    EXPECT_EQ(o.Result->Value, double(0.55f) * 60);
    EXPECT_EQ(LeastSquaresSlope({10, 12, 14, 16}, {1, 3, 2, 5}), 0.55);
    EXPECT_FALSE(LeastSquaresSlope({3}, {1}).has_value());
    EXPECT_FALSE(LeastSquaresSlope({}, {}).has_value());
}

// -0.002 Abs/s over 0 ... 120 s is -0.12/min; times 10^6 / 6220 = 160.772 gives -19.2926, shown as
// "-19.293", so the sign is kept.
TEST(Activity, FallingAbsorbanceGivesANegativeResult) {
    // NADH at 340 nm, epsilon 6220 L/(mol cm): -0.002 Abs/s = -0.12 Abs/min;
    // K = 10^6 / 6220 = 160.772 -> -19.293 U/L.
    const auto o = CalculateActivity(Line(1, 120, 1.5, -0.002), 1, Original(0, 120, 6220, 1, 1));
    ASSERT_TRUE(o.Result);
    EXPECT_NEAR(o.Result->Value, -0.12 * 1e6 / 6220, 1e-4);
    EXPECT_EQ(ActivityText(o.Result->Value), QStringLiteral("-19.293"));
}

// Each row is one refusal; the message is matched by its start only, so the text after it may
// carry details such as times.
struct RefusalCase {
    const char* name;
    TActivityInput input;
    int interval;
    TActivityError error;
    const char* message;  // start of the sentence
};

class ActivityRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// Every case reads the same 0 ... 10 s line at 1 s steps; only the input and the interval change.
TEST_P(ActivityRefusalTest, RefusesWithItsReason) {
    const RefusalCase& c = GetParam();
    const auto o = CalculateActivity(Line(1, 10, 0.2, 0.001), c.interval, c.input);
    EXPECT_FALSE(o.Result.has_value());
    EXPECT_EQ(o.Error, c.error);
    EXPECT_TRUE(o.Message.startsWith(QString::fromUtf8(c.message))) << o.Message.toStdString();
}

// Built from a valid input and then cleared, so a missing K is the only thing wrong.
TActivityInput NoK() {
    TActivityInput in = SimplifiedK(0, 10, 1);
    in.K.reset();
    return in;
}

// Likewise, only the path is missing; epsilon and dilution stay valid.
TActivityInput NoPath() {
    TActivityInput in = Original(0, 10, 18500, 1, 1);
    in.Path.reset();
    return in;
}

// The lambda names each instance after its case. EndBeforeStart uses 8 ... 8, so an empty range is
// refused too; OneStepPastTheReadings ends one second after the last reading at 10 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, ActivityRefusalTest,
    ::testing::Values(
        RefusalCase{"EndBeforeStart", SimplifiedK(8, 8, 1), 1, TActivityError::TimeRange, "Time range setting is error!"},
        RefusalCase{"NoK", NoK(), 1, TActivityError::MissingK, "Please input K!"},
        RefusalCase{"NoPath", NoPath(), 1, TActivityError::IncompleteInput, "Incomplete data input!"},
        RefusalCase{"ZeroK", SimplifiedK(0, 10, 0), 1, TActivityError::FactorNotPositive, "K must be"},
        RefusalCase{"NegativeK", SimplifiedK(0, 10, -2), 1, TActivityError::FactorNotPositive, "K must be"},
        RefusalCase{"ZeroEpsilon", Original(0, 10, 0, 1, 1), 1, TActivityError::FactorNotPositive, "Epsilon, V/v and L"},
        RefusalCase{"ZeroPath", Original(0, 10, 18500, 1, 0), 1, TActivityError::FactorNotPositive, "Epsilon, V/v and L"},
        RefusalCase{"ZeroDilution", Original(0, 10, 18500, 0, 1), 1, TActivityError::FactorNotPositive,
                    "Epsilon, V/v and L"},
        // 5 ... 9 s at 10 s steps: no step in the range.
        RefusalCase{"NoStepInTheRange", SimplifiedK(5, 9, 1), 10, TActivityError::NoSpread, "Data Error!"},
        // Readings 0 ... 10 s: 20 s lies past them.
        RefusalCase{"PastTheReadings", SimplifiedK(0, 20, 1), 1, TActivityError::BeyondReadings,
                    "The time range 0 - 20 s reaches past the readings. The readings of this page end at 10 s."},
        RefusalCase{"OneStepPastTheReadings", SimplifiedK(10, 11, 1), 1, TActivityError::BeyondReadings,
                    "The time range 10 - 11 s"}),
    [](const auto& info) { return std::string(info.param.name); });

// No readings at all is reported as a range past the readings, with a closing sentence that names
// the empty page.
TEST(Activity, NoReadingsAtAllIsSaid) {
    const auto o = CalculateActivity({}, 1, SimplifiedK(0, 10, 1));
    EXPECT_EQ(o.Error, TActivityError::BeyondReadings);
    EXPECT_TRUE(o.Message.endsWith(QStringLiteral("The page holds no readings.")));
}

// ---- on a page ----

// Two cells, 0 ... 4 s every 2 s; Abs: cell 3 rises by 0.01/s, cell 5
// falls by 0.02/s from 1.
TKineticsRecord TwoCellPage() {
    // Points are stored cell after cell, three for cell 3, then three for cell 5; Ratio is
    // transmittance 10^-Abs, e.g. cell 5 at 4 s is Abs 1.0 - 0.08 = 0.92.
    TKineticsRecord r;
    r.Param.ResultType = dmAbs;
    r.Param.ResultDecimal = 5;
    r.Param.TimeInternal = 2;
    r.Param.TimeCount = 4;
    r.Param.SampleCells = {3, 5};
    for (double rate : {0.01, -0.02})
        for (int t = 0; t <= 4; t += 2) {
            TExamPoint p;
            p.Time = t;
            p.Ratio = static_cast<float>(std::pow(10.0, -(rate > 0 ? 0.5 + rate * t : 1.0 + rate * t)));
            r.Points.push_back(p);
        }
    return r;
}

// Block 0 picks cell 3 (0.01/s x 60 = 0.6), block 1 picks cell 5 (-0.02 x 60 = -1.2); block 2 has
// no cell and is refused as beyond the readings.
TEST(PageActivity, TheChosenCellsReadingsAreUsed) {
    const TKineticsRecord page = TwoCellPage();
    const auto first = CalculatePageActivity(page, 0, SimplifiedK(0, 4, 1));
    ASSERT_TRUE(first.Result);
    EXPECT_NEAR(first.Result->Value, 0.6, 1e-4);  // 0.01/s
    EXPECT_EQ(first.Result->Cell, 3);
    const auto second = CalculatePageActivity(page, 1, SimplifiedK(0, 4, 1));
    ASSERT_TRUE(second.Result);
    EXPECT_NEAR(second.Result->Value, -1.2, 1e-4);
    EXPECT_EQ(second.Result->Cell, 5);
    EXPECT_EQ(second.Result->Block, 1);
    EXPECT_EQ(CalculatePageActivity(page, 2, SimplifiedK(0, 4, 1)).Error, TActivityError::BeyondReadings);
}

// With two decimals the readings are the rounded Abs values; Abs 0.514 reads as 0.51, and passing
// false to ActivityReadings gives the unrounded 0.514.
TEST(PageActivity, ReadingsAreTheValuesAsShownWithThePagesDecimals) {
    TKineticsRecord page = TwoCellPage();
    page.Param.ResultDecimal = 2;
    const auto readings = ActivityReadings(page, 0);
    ASSERT_EQ(readings.size(), 3u);
    // 0.50, 0.52, 0.54 as shown: the same rate here; the values are the
    // rounded ones.
    EXPECT_EQ(readings[1], (TActivityReading{2, 0.52}));
    page.Points[1].Ratio = static_cast<float>(std::pow(10.0, -0.514));  // shown as 0.51
    EXPECT_EQ(ActivityReadings(page, 0)[1].Value, 0.51);
    EXPECT_NEAR(ActivityReadings(page, 0, false)[1].Value, 0.514, 1e-6);
}

}  // namespace
