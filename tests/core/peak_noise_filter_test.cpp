// Peak picking tells bands from noise: the local noise estimate against
// curves of known noise, and which turning points stand out of it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "instrument/korvel_binding.h"
#include "instrument/peak_noise_filter.h"
#include "modes/spectrum/spectrum_record_processing.h"

namespace absorbix {
namespace {

// A baseline with white noise of standard deviation `sigma` and Gaussian
// bands (centre index, height, width sigma in points; a negative height
// makes a dip).
std::vector<double> NoisyCurve(int n, double base, double sigma, unsigned seed,
                               std::initializer_list<std::tuple<double, double, double>> bands = {}) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> noise(0.0, sigma);
    std::vector<double> y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double v = base;
        for (const auto& [c, h, s] : bands) v += h * std::exp(-0.5 * std::pow((i - c) / s, 2));
        y[size_t(i)] = v + (sigma > 0 ? noise(rng) : 0.0);
    }
    return y;
}

TEST(PeakNoiseFilterTest, LocalNoiseIsTheStandardDeviationOfTheCurvesNoise) {
    for (double sigma : {0.001, 0.05}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            const auto y = NoisyCurve(400, 0.5, sigma, seed);
            // 51 second differences: the median is good to about a fifth.
            EXPECT_NEAR(LocalNoise(y, 200), sigma, 0.25 * sigma) << sigma << " seed " << seed;
            // At the first point only half as many: good to about a third.
            EXPECT_NEAR(LocalNoise(y, 0), sigma, 0.5 * sigma) << "at the first point";
        }
    }
    // A straight line or a parabola has no noise.
    std::vector<double> line, parabola;
    for (int i = 0; i < 100; ++i) line.push_back(0.3 + 0.01 * i), parabola.push_back(1e-4 * i * i);
    EXPECT_NEAR(LocalNoise(line, 50), 0.0, 1e-12);
    EXPECT_NEAR(LocalNoise(parabola, 50), 2e-4 / (0.6745 * std::sqrt(6.0)), 1e-12);
}

TEST(PeakNoiseFilterTest, BandsStandOutAndWigglesOfTheNoiseDoNot) {
    const double sigma = 0.002;
    // A peak of 20 noise levels at 100, a dip of 20 at 300.
    const auto y = NoisyCurve(400, 0.5, sigma, 5, {{100, 20 * sigma, 3}, {300, -20 * sigma, 3}});
    EXPECT_TRUE(StandsOutOfNoise(y, 100, 3, true));
    EXPECT_TRUE(StandsOutOfNoise(y, 300, 3, false));
    EXPECT_FALSE(StandsOutOfNoise(y, 300, 3, true)) << "the dip is no peak";
    // Every local maximum and minimum of the band-free stretches is noise.
    int wiggles = 0;
    for (int i = 1; i + 1 < 400; ++i) {
        if (std::abs(i - 100) < 20 || std::abs(i - 300) < 20) continue;
        if (y[size_t(i)] > y[size_t(i - 1)] && y[size_t(i)] > y[size_t(i + 1)]) {
            ++wiggles;
            EXPECT_FALSE(StandsOutOfNoise(y, i, 3, true)) << i;
        }
        if (y[size_t(i)] < y[size_t(i - 1)] && y[size_t(i)] < y[size_t(i + 1)]) {
            EXPECT_FALSE(StandsOutOfNoise(y, i, 3, false)) << i;
        }
    }
    EXPECT_GT(wiggles, 50);

    // Without noise the smallest turning point stands out, and a value
    // that is not a number ends the curve on its side.
    auto clean = NoisyCurve(200, 0.5, 0, 0, {{100, 1e-6, 3}});
    EXPECT_TRUE(StandsOutOfNoise(clean, 100, 3, true));
    auto noisy = NoisyCurve(200, 0.5, sigma, 9, {{100, 20 * sigma, 3}});
    noisy[102] = std::nan("");
    EXPECT_FALSE(StandsOutOfNoise(noisy, 100, 3, true));
}

class PickCurveNoiseTest : public ::testing::Test {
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

// A 3-point fit follows every wiggle: of the detector's many turning points
// only the bands are kept, on a quiet stretch and on a noisy one alike.
TEST_F(PickCurveNoiseTest, OnlyTheBandsOfANoisyCurveAreKept) {
    TSpectrumExamParam p;
    p.WaveMin = 2000;
    p.Stepping = 10;
    // A quiet stretch (noise 0.001) with a band of 0.03 that rises, as
    // towards a range where the sample is nearly opaque, to a noisy one
    // (noise 0.05 on 3 Abs) with a band of 1.
    std::mt19937 rng(11);
    std::normal_distribution<double> unit(0.0, 1.0);
    std::vector<double> y;
    for (int i = 0; i < 600; ++i) {
        const double rise = 1 / (1 + std::exp(-(i - 300) / 15.0));
        const double band = 0.03 * std::exp(-0.5 * std::pow((i - 150) / 3.0, 2)) +
                            1.0 * std::exp(-0.5 * std::pow((i - 450) / 3.0, 2));
        y.push_back(0.2 + 2.8 * rise + band + (0.001 + 0.049 * rise) * unit(rng));
    }
    p.WaveMax = p.WaveMin + 10 * 599;

    const KorvelPicking all = KorvelPick(y, 0.01, 3, KorvelBinding::kPeaksAndValleys);
    ASSERT_TRUE(all.loaded);
    EXPECT_GT(all.peaks.size(), 50u);
    const KorvelPicking kept = PickCurve(p, y, 0.01, 3, KorvelBinding::kPeaksAndValleys);
    ASSERT_EQ(kept.peaks.size(), 2u);
    EXPECT_NEAR(kept.peaks[0].location, 150, 1.0);
    EXPECT_NEAR(kept.peaks[1].location, 450, 1.0);
    EXPECT_TRUE(kept.valleys.empty());
}

}  // namespace
}  // namespace absorbix
