// The acidity curve: the polynomial through every pair, worked out by hand
// for small sets, an acidity of 0 as an ordinary value, and the sets it
// refuses (repeated acidity, numbers that are not finite).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "modes/acidity/acidity_fit.h"

using namespace absorbix;

namespace {

void ExpectCoefficients(const TAcidityCurve& c, const std::vector<double>& expected) {
    ASSERT_TRUE(c.ok());
    ASSERT_EQ(c.Coefficients.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(c.Coefficients[i], expected[i], 1e-12) << i;
}

// Acidity 1 and 3 with values 0.200 and 0.600: the line y = 0.2 x.
TEST(AcidityFit, TwoPairsGiveTheLineThroughThem) {
    ExpectCoefficients(FitAcidityCurve({{1, 0.2}, {3, 0.6}}), {0.2, 0.0});
}

// (0, 0.1), (2, 0.5), (4, 1.7): c = 0.1; 4a + 2b = 0.4; 16a + 4b = 1.6, so
// a = 0.1, b = 0. An acidity of 0 first in the list is no fault, in any
// order of the pairs.
TEST(AcidityFit, AFirstAcidityOfZeroIsAnOrdinaryValue) {
    ExpectCoefficients(FitAcidityCurve({{0, 0.1}, {2, 0.5}, {4, 1.7}}), {0.1, 0.0, 0.1});
    ExpectCoefficients(FitAcidityCurve({{4, 1.7}, {0, 0.1}, {2, 0.5}}), {0.1, 0.0, 0.1});
    ExpectCoefficients(FitAcidityCurve({{0, 0.3}, {5, 0.8}}), {0.1, 0.3});
}

// A cubic from known coefficients through four pairs, one of them at 0:
// y = 0.01 x^3 - 0.2 x^2 + x + 0.05.
TEST(AcidityFit, RecoversAKnownCubic) {
    auto y = [](double x) { return 0.01 * x * x * x - 0.2 * x * x + x + 0.05; };
    std::vector<TAcidityPair> pairs;
    for (double x : {7.0, 0.0, 2.5, 11.0}) pairs.emplace_back(x, y(x));
    const TAcidityCurve c = FitAcidityCurve(pairs);
    ASSERT_TRUE(c.ok());
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(c.Coefficients[i], (std::vector<double>{0.01, -0.2, 1, 0.05})[i], 1e-10);
    EXPECT_NEAR(*c.At(5.0), y(5.0), 1e-10);
}

TEST(AcidityFit, RefusesWhatHasNoCurve) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::vector<TAcidityPair> pairs;
        TAcidityFitFault fault;
    } cases[] = {
        {"none", {}, TAcidityFitFault::NoPairs},
        {"same acidity", {{1, 0.2}, {1, 0.3}}, TAcidityFitFault::RepeatedAcidity},
        {"same acidity apart", {{0, 0.2}, {2, 0.3}, {0, 0.2}}, TAcidityFitFault::RepeatedAcidity},
        {"not a number", {{1, std::nan("")}, {2, 0.3}}, TAcidityFitFault::NotANumber},
        {"infinite acidity", {{inf, 0.1}, {2, 0.3}}, TAcidityFitFault::NotANumber},
    };
    for (const auto& c : cases) {
        const TAcidityCurve curve = FitAcidityCurve(c.pairs);
        EXPECT_EQ(curve.Fault, c.fault) << c.name;
        EXPECT_FALSE(curve.At(1.0)) << c.name;
        EXPECT_TRUE(AcidityCurvePoints(curve, 0, 16, false).empty()) << c.name;
        EXPECT_FALSE(AcidityFitFaultText(c.fault).isEmpty()) << c.name;
    }
}

// Sets whose polynomial overflows (150 pairs: 159^149 is beyond double) or
// is lost in rounding (60 pairs near pH 1000) are refused; no coefficient
// that is not finite ever comes out.
TEST(AcidityFit, RefusesACurveThatCannotBeComputedInFiniteNumbers) {
    for (auto [count, start] : {std::pair{150, 10.0}, std::pair{60, 1000.0}}) {
        std::vector<TAcidityPair> pairs;
        for (int k = 0; k < count; ++k) pairs.emplace_back(start + k, std::sin(0.3 * k));
        const TAcidityCurve c = FitAcidityCurve(pairs);
        EXPECT_EQ(c.Fault, TAcidityFitFault::NotFinite) << count;
        EXPECT_TRUE(c.Coefficients.empty()) << count;
    }
}

// The drawn line: from the axis minimum in steps of 0.001 while below
// minimum + span; with "Insert Zero" the origin first, not fitted.
TEST(AcidityCurvePoints, StepThroughTheAxisFromItsMinimum) {
    const TAcidityCurve line = FitAcidityCurve({{1, 0.2}, {3, 0.6}});
    const std::vector<TAcidityPair> pts = AcidityCurvePoints(line, 0, 16, false);
    ASSERT_EQ(pts.size(), 16000u);
    EXPECT_DOUBLE_EQ(pts.front().first, 0.0);
    EXPECT_NEAR(pts.back().first, 15.999, 1e-9);
    EXPECT_NEAR(pts[5000].second, 1.0, 1e-12);  // x = 5

    // One pair with "Insert Zero": the origin, then a level line at its value.
    const TAcidityCurve level = FitAcidityCurve({{6, 0.45}});
    const std::vector<TAcidityPair> z = AcidityCurvePoints(level, 2, 1, true);
    ASSERT_EQ(z.size(), 1001u);
    EXPECT_EQ(z.front(), (TAcidityPair{0, 0}));
    EXPECT_DOUBLE_EQ(z[1].first, 2.0);
    for (size_t i = 1; i < z.size(); ++i) EXPECT_DOUBLE_EQ(z[i].second, 0.45);
}

}  // namespace
