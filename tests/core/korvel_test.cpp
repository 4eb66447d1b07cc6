// The KORVEL peak detection library, called the way the program calls it: the
// built libKORVEL.so is opened with dlopen and its C entry points are looked up
// by name. Also the program-side binding (KorvelBinding) on top of it.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "instrument/korvel_binding.h"
#include "korvel/korvel_api.h"

namespace absorbix {
namespace {

const std::string kLibraryPath = std::string(ABSORBIX_LIB_DIR) + "/libKORVEL.so";

struct Korvel {
    korvel_api::AddDoubleDataFn add = nullptr;
    korvel_api::FlushDataFn flush = nullptr;
    korvel_api::DetectPeaksFn detect = nullptr;
    korvel_api::DetectPeaksEFn detectE = nullptr;
    korvel_api::GetPeakFn getPeak = nullptr;
    korvel_api::SumFn sum = nullptr;
    korvel_api::GetLengthFn length = nullptr;
    void* vectorObject = nullptr;
    void* detectorObject = nullptr;

    int32_t Add(const std::vector<double>& v) const { return add(v.data(), static_cast<int32_t>(v.size())); }

    std::vector<KorvelPeak> Results(int32_t n) const {
        std::vector<KorvelPeak> r;
        for (int32_t i = 0; i < n; ++i) {
            KorvelPeak p;
            EXPECT_EQ(getPeak(i, &p.amplitude, &p.location, &p.secondDerivative), 1) << "index " << i;
            r.push_back(p);
        }
        return r;
    }
    std::vector<KorvelPeak> Detect(const std::vector<double>& v, int32_t kind, double threshold, int32_t width) const {
        flush();
        Add(v);
        return Results(detect(kind, threshold, width));
    }
};

template <typename Fn>
Fn Lookup(void* library, const char* name) {
    return reinterpret_cast<Fn>(dlsym(library, name));
}

const Korvel& Library() {
    static const Korvel k = [] {
        Korvel r;
        void* h = dlopen(kLibraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (h == nullptr) return r;
        r.add = Lookup<korvel_api::AddDoubleDataFn>(h, "CAddDoubleData");
        r.flush = Lookup<korvel_api::FlushDataFn>(h, "CFlushData");
        r.detect = Lookup<korvel_api::DetectPeaksFn>(h, "CDetectPeaks");
        r.detectE = Lookup<korvel_api::DetectPeaksEFn>(h, "CDetectPeaksE");
        r.getPeak = Lookup<korvel_api::GetPeakFn>(h, "CGetPeak");
        r.sum = Lookup<korvel_api::SumFn>(h, "CSum");
        r.length = Lookup<korvel_api::GetLengthFn>(h, "CGetLength");
        r.vectorObject = dlsym(h, "vector");
        r.detectorObject = dlsym(h, "detector");
        return r;
    }();
    return k;
}

// base + sum of Gaussian bands (centre, height, sigma), one value per index.
std::vector<double> Bands(std::size_t n, double base, std::initializer_list<std::tuple<double, double, double>> bands) {
    std::vector<double> y(n, base);
    for (std::size_t i = 0; i < n; ++i)
        for (const auto& [centre, height, sigma] : bands) {
            const double d = (static_cast<double>(i) - centre) / sigma;
            y[i] += height * std::exp(-0.5 * d * d);
        }
    return y;
}

class KorvelLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(k.add, nullptr) << "cannot load " << kLibraryPath << ": " << dlerror();
        ASSERT_TRUE(k.flush && k.detect && k.detectE && k.getPeak && k.sum && k.length);
    }
    const Korvel& k = Library();
};

TEST_F(KorvelLibraryTest, ExportsItsStateObjects) {
    EXPECT_NE(k.vectorObject, nullptr);
    EXPECT_NE(k.detectorObject, nullptr);
}

// A band between grid points is located at its fractional index, peaks and
// valleys alike, for narrow and wide bands and fits.
TEST_F(KorvelLibraryTest, FindsGaussianBandAtItsFractionalIndex) {
    struct Case {
        double centre;
        double sigma;
        int width;
        int32_t kind;
    };
    const Case cases[] = {
        {100.0, 5, 9, 0},  {100.37, 5, 9, 0}, {100.5, 5, 10, 0}, {250.81, 12, 25, 0}, {60.13, 3, 3, 0},
        {100.37, 5, 9, 1}, {77.62, 8, 14, 1}, {60.13, 3, 5, 1},  {100.37, 5, 9, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "centre " << c.centre << " sigma " << c.sigma << " width " << c.width
                                        << " kind " << c.kind);
        const double height = c.kind == 1 ? -0.8 : 0.8;
        const auto y = Bands(400, 1.0, {{c.centre, height, c.sigma}});
        const double threshold = c.kind == 1 ? 0.5 : 1.5;
        const auto found = k.Detect(y, c.kind, threshold, c.width);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(found[0].location, c.centre, 0.01);
        // The fit flattens the top a little; more so for a fit wide against the band.
        EXPECT_NEAR(found[0].amplitude, 1.0 + height, 0.05 * c.width / c.sigma);
        if (c.kind == 1) {
            EXPECT_GT(found[0].secondDerivative, 0);
        } else {
            EXPECT_LT(found[0].secondDerivative, 0);
        }
        // Second derivative of the band at its top: -height / sigma^2.
        EXPECT_NEAR(found[0].secondDerivative, -height / (c.sigma * c.sigma),
                    0.3 * std::fabs(height) / (c.sigma * c.sigma));
    }
}

TEST_F(KorvelLibraryTest, ExactlySymmetricTopIsItsMiddlePoint) {
    const std::vector<double> y = {0, 1, 2, 3, 2, 1, 0};
    const auto found = k.Detect(y, 0, 0, 3);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_DOUBLE_EQ(found[0].location, 3.0);
    EXPECT_DOUBLE_EQ(found[0].amplitude, 3.0);  // three points: the parabola passes through them
    // Flat top of five equal points: the middle of the plateau.
    const std::vector<double> plateau = {0, 1, 2, 5, 5, 5, 5, 5, 2, 1, 0};
    const auto top = k.Detect(plateau, 0, 0, 3);
    ASSERT_EQ(top.size(), 1u);
    EXPECT_DOUBLE_EQ(top[0].location, 5.0);
    EXPECT_DOUBLE_EQ(top[0].amplitude, 5.0);
}

// Peaks must reach the threshold, valleys must stay at or below it: with the
// same threshold a curve gives the peaks above a level and the valleys below.
TEST_F(KorvelLibraryTest, ThresholdKeepsPeaksAboveAndValleysBelow) {
    // Peaks of 1.0 and 0.4 over a base of 0.1; valleys to -0.5 and 0.05 between.
    const auto y = Bands(600, 0.1, {{100, 0.9, 6}, {300, 0.3, 6}, {200, -0.6, 6}, {450, -0.05, 6}});
    struct Case {
        int32_t kind;
        double threshold;
        std::vector<double> locations;
    };
    const Case cases[] = {
        {0, 0.2, {100, 300}}, {0, 0.5, {100}}, {0, 2.0, {}},  {0, -1.0, {100, 300}},
        {1, 0.2, {200, 450}}, {1, 0.0, {200}}, {1, -1.0, {}}, {1, std::numeric_limits<double>::quiet_NaN(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " threshold " << c.threshold);
        const auto found = k.Detect(y, c.kind, c.threshold, 9);
        ASSERT_EQ(found.size(), c.locations.size());
        for (std::size_t i = 0; i < found.size(); ++i) EXPECT_NEAR(found[i].location, c.locations[i], 0.05);
    }
}

// A narrow fit follows ripples; a wide one sees only the band. Widths below 3
// behave as 3; a curve shorter than the width has no peaks.
TEST_F(KorvelLibraryTest, WidthSetsHowManyPointsEachFitSpans) {
    auto y = Bands(400, 0.0, {{200, 1.0, 30}});
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] += 0.02 * std::sin(static_cast<double>(i) * 2.1);  // ~3-point ripple
    // Near the top of the band (above 0.9) a 3-point fit follows the ripple.
    EXPECT_GT(k.Detect(y, 0, 0.9, 3).size(), 3u);
    const auto wide = k.Detect(y, 0, 0.9, 15);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_NEAR(wide[0].location, 200, 0.5);  // the ripple that is left moves it a little

    const std::vector<double> zigzag = {0, 1, 0, 2, 0, 1, 0, 3, 0, 1, 0};
    const std::size_t with3 = k.Detect(zigzag, 0, -10, 3).size();
    EXPECT_GT(with3, 0u);
    for (int w : {-5, 0, 1, 2}) EXPECT_EQ(k.Detect(zigzag, 0, -10, w).size(), with3) << "width " << w;

    const std::vector<double> shortCurve = {0, 1, 2, 3, 2, 1, 0};
    EXPECT_EQ(k.Detect(shortCurve, 0, -10, 7).size(), 0u);  // a single fit has no neighbour to compare with
    EXPECT_EQ(k.Detect(shortCurve, 0, -10, 8).size(), 0u);
    EXPECT_EQ(k.Detect(shortCurve, 0, -10, std::numeric_limits<int32_t>::max()).size(), 0u);
}

TEST_F(KorvelLibraryTest, EmptyOrMissingDataFindsNothing) {
    const std::vector<double> none;
    EXPECT_EQ(k.Add(none), 0);
    EXPECT_EQ(k.length(), 0);
    EXPECT_EQ(k.detect(0, -1e300, 3), 0);
    EXPECT_EQ(k.detectE(), 0);
    // A null pointer or a negative count is refused, not read.
    EXPECT_EQ(k.add(nullptr, 5), 0);
    EXPECT_EQ(k.length(), 0);
    const double one[] = {1.0};
    EXPECT_EQ(k.add(one, -3), 0);
    EXPECT_EQ(k.length(), 0);
    EXPECT_EQ(k.detect(1, 1e300, 3), 0);
}

// A bad value breaks the fits that contain it, not the rest of the curve.
TEST_F(KorvelLibraryTest, NonFiniteValuesOnlyHideTheirNeighbourhood) {
    auto y = Bands(400, 0.0, {{80, 1.0, 6}, {300, 1.0, 6}});
    y[190] = std::numeric_limits<double>::quiet_NaN();
    y[191] = std::numeric_limits<double>::infinity();
    const auto found = k.Detect(y, 0, 0.5, 9);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_NEAR(found[0].location, 80, 0.01);
    EXPECT_NEAR(found[1].location, 300, 0.01);
    y[300] = std::numeric_limits<double>::quiet_NaN();
    const auto hidden = k.Detect(y, 0, 0.5, 9);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_NEAR(hidden[0].location, 80, 0.01);
}

// The data vector and the last result are process-wide and live on between
// calls: each CAddDoubleData replaces the vector (pieces are not appended),
// and a result stays readable until the next detection.
TEST_F(KorvelLibraryTest, StateLivesBetweenCalls) {
    const auto first = Bands(300, 0.0, {{100, 1.0, 5}});
    const auto second = Bands(300, 0.0, {{200, 1.0, 5}});
    EXPECT_EQ(k.Add(first), 300);
    EXPECT_EQ(k.Add(second), 300);  // same count: the values are replaced
    EXPECT_EQ(k.length(), 300);
    ASSERT_EQ(k.detect(0, 0.5, 9), 1);
    double amplitude = 0, location = 0, d2 = 0;
    ASSERT_EQ(k.getPeak(0, &amplitude, &location, &d2), 1);
    EXPECT_NEAR(location, 200, 0.01);

    // Adding a curve in two pieces keeps only the second piece.
    const std::vector<double> piece1(first.begin(), first.begin() + 150);
    const std::vector<double> piece2(first.begin() + 150, first.end() - 10);
    EXPECT_EQ(k.Add(piece1), 150);
    EXPECT_EQ(k.Add(piece2), 140);
    EXPECT_EQ(k.length(), 140);

    // The previous result survives new data and a flush.
    EXPECT_EQ(k.flush(), 0);
    EXPECT_EQ(k.length(), 0);
    location = 0;
    ASSERT_EQ(k.getPeak(0, &amplitude, &location, &d2), 1);
    EXPECT_NEAR(location, 200, 0.01);

    // Index bounds: nothing is written outside 0 .. count-1.
    const double sentinel = -12345;
    amplitude = location = d2 = sentinel;
    EXPECT_EQ(k.getPeak(1, &amplitude, &location, &d2), 0);
    EXPECT_EQ(k.getPeak(-1, &amplitude, &location, &d2), 0);
    EXPECT_EQ(amplitude, sentinel);
    EXPECT_EQ(location, sentinel);
    EXPECT_EQ(d2, sentinel);
    EXPECT_EQ(k.getPeak(0, nullptr, &location, nullptr), 1);  // null outputs are skipped

    // A detection over the now empty vector replaces the result.
    EXPECT_EQ(k.detect(0, 0.5, 9), 0);
    EXPECT_EQ(k.getPeak(0, &amplitude, &location, &d2), 0);
}

TEST_F(KorvelLibraryTest, KindsAndTheDefaultDetection) {
    const auto y = Bands(300, 0.0, {{80, 1.0, 5}, {220, 0.1, 5}, {150, -0.5, 5}});
    k.flush();
    k.Add(y);
    const auto peaks = k.Results(k.detect(0, 0.05, 10));
    ASSERT_EQ(peaks.size(), 2u);
    for (int32_t kind : {2, -1, 7}) {
        const auto same = k.Results(k.detect(kind, 0.05, 10));
        ASSERT_EQ(same.size(), peaks.size()) << "kind " << kind;
        EXPECT_EQ(same[1].location, peaks[1].location);
    }
    // Threshold 0.2, width 10: the small peak at 220 is left out.
    const auto byDefault = k.Results(k.detectE());
    ASSERT_EQ(byDefault.size(), 1u);
    EXPECT_EQ(byDefault[0].location, peaks[0].location);
    const auto valleys = k.Results(k.detect(1, 0.0, 10));
    ASSERT_EQ(valleys.size(), 1u);
    EXPECT_NEAR(valleys[0].location, 150, 0.01);
}

TEST_F(KorvelLibraryTest, SumAddsInExtendedPrecision) {
    const double ramp[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(k.sum(ramp, 5), 15.0);
    EXPECT_EQ(k.sum(ramp, 0), 0.0);
    EXPECT_EQ(k.sum(nullptr, 3), 0.0);
    EXPECT_EQ(k.sum(ramp, -2), 0.0);
    // 1e16 + 1 is not a double; in extended precision the ones survive, both
    // inside a group of four and in the remainder.
    const double big[] = {1e16, 1, 1, -1e16, 1, 1};
    EXPECT_EQ(k.sum(big, 4), 2.0);
    EXPECT_EQ(k.sum(big, 6), 4.0);
}

// Long curves: one million points with a large offset, so that rounding in the
// running sums would show as drift towards the end.
TEST_F(KorvelLibraryTest, MillionPointsKeepTheirPrecision) {
    constexpr std::size_t n = 1'000'000;
    constexpr double period = 1000;
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i)
        y[i] = 1000.0 + std::sin(2 * std::numbers::pi * static_cast<double>(i) / period);
    const auto found = k.Detect(y, 0, 1000.5, 51);
    ASSERT_EQ(found.size(), 1000u);
    double worst = 0;
    for (std::size_t j = 0; j < found.size(); ++j)
        worst = std::max(worst, std::fabs(found[j].location - (250 + period * static_cast<double>(j))));
    EXPECT_LT(worst, 0.01);
    EXPECT_NEAR(found.back().amplitude, 1001.0, 0.01);
}

// ---- the measured holmium glass spectrum ----

// The sample file: wavelength (nm, descending, uneven steps) and absorbance.
std::vector<std::pair<double, double>> ReadHolmium() {
    std::ifstream in(std::string(ABSORBIX_SOURCE_DIR) +
                     "/src/emulator/samples/holmium_glass_filter_uvvis_absorbance.csv");
    std::vector<std::pair<double, double>> points;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || !(std::isdigit(static_cast<unsigned char>(line[0])))) continue;
        std::istringstream s(line);
        double x = 0, y = 0;
        char comma = 0;
        if (s >> x >> comma >> y) points.emplace_back(x, y);
    }
    std::sort(points.begin(), points.end());
    return points;
}

// Linear interpolation onto start, start + step, ... within the measured range.
std::vector<double> Resample(const std::vector<std::pair<double, double>>& points, double start, double step) {
    std::vector<double> y;
    std::size_t j = 0;
    for (int i = 0;; ++i) {
        const double x = start + i * step;
        if (x > points.back().first) break;
        while (points[j + 1].first < x) ++j;
        const auto& [x0, y0] = points[j];
        const auto& [x1, y1] = points[j + 1];
        y.push_back(y0 + (x - x0) / (x1 - x0) * (y1 - y0));
    }
    return y;
}

TEST(KorvelHolmiumTest, FindsTheStrongBandsOfAMeasuredSpectrum) {
    const auto points = ReadHolmium();
    ASSERT_GT(points.size(), 2000u);
    constexpr double start = 200.0, step = 0.2;
    ASSERT_LE(points.front().first, start);
    const auto y = Resample(points, start, step);

    // Band maxima of this measurement: vertex of a least-squares parabola
    // through the original samples within 1 nm of the highest one. Several lie
    // 0.4-0.5 nm away from the rounded textbook positions.
    const double bands[] = {278.87, 287.16, 333.50, 360.44, 418.46, 445.50, 453.23, 459.69, 536.14, 637.22};

    // Settings a user would pick on a 0.2 nm scan: widths of 1, 2 and 3 nm,
    // threshold 0.1 Abs.
    for (double widthNm : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(testing::Message() << "width " << widthNm << " nm");
        const int w = KorvelBinding::WidthInPoints(widthNm, step);
        const KorvelPicking r = KorvelPick(y, 0.1, w, KorvelBinding::kPeaks);
        ASSERT_TRUE(r.loaded);
        for (double band : bands) {
            int near = 0;
            double best = 1e9;
            for (const KorvelPeak& p : r.peaks) {
                const double nm = start + p.location * step;
                if (std::fabs(nm - band) < 1.5) {
                    ++near;
                    best = nm;
                }
            }
            EXPECT_EQ(near, 1) << "band " << band;
            EXPECT_NEAR(best, band, 0.3) << "band " << band;
        }
    }
}

// ---- the program-side binding ----

class KorvelBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::getenv(KorvelBinding::kLibDirVariable);
        hadLibDir_ = old != nullptr;
        if (old) oldLibDir_ = old;
        setenv(KorvelBinding::kLibDirVariable, ABSORBIX_LIB_DIR, 1);
    }
    void TearDown() override {
        if (hadLibDir_) {
            setenv(KorvelBinding::kLibDirVariable, oldLibDir_.c_str(), 1);
        } else {
            unsetenv(KorvelBinding::kLibDirVariable);
        }
    }

private:
    bool hadLibDir_ = false;
    std::string oldLibDir_;
};

TEST_F(KorvelBindingTest, PicksPeaksValleysOrBoth) {
    const auto y = Bands(300, 0.5, {{80, 0.5, 5}, {200, -0.4, 5}});
    struct Case {
        int selection;
        std::size_t peaks;
        std::size_t valleys;
    };
    for (const Case c : {Case{0, 1, 0}, Case{1, 0, 1}, Case{2, 1, 1}}) {
        const KorvelPicking r = KorvelPick(y, 0.6, 9, c.selection);
        ASSERT_TRUE(r.loaded);
        ASSERT_EQ(r.peaks.size(), c.peaks) << "selection " << c.selection;
        ASSERT_EQ(r.valleys.size(), c.valleys) << "selection " << c.selection;
        if (c.peaks) {
            EXPECT_NEAR(r.peaks[0].location, 80, 0.01);
            EXPECT_LT(r.peaks[0].secondDerivative, 0);
        }
        if (c.valleys) {
            EXPECT_NEAR(r.valleys[0].location, 200, 0.01);
        }
    }
    const auto valleys = KorvelDetect(y, 0.6, 9, false);
    ASSERT_EQ(valleys.size(), 1u);
    EXPECT_NEAR(valleys[0].amplitude, 0.1, 0.01);
    EXPECT_TRUE(KorvelPick({}, 0.0, 9, KorvelBinding::kPeaksAndValleys).loaded);
}

// Without $ABSORBIX_LIB_DIR the program's own library folder, ../lib beside
// the executable's folder, is searched.
TEST_F(KorvelBindingTest, FindsTheLibraryBesideTheProgram) {
    unsetenv(KorvelBinding::kLibDirVariable);
    const auto folders = KorvelBinding::FallbackFolders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_TRUE(std::filesystem::equivalent(folders[0], ABSORBIX_LIB_DIR));
    EXPECT_TRUE(KorvelBinding().Available());
}

TEST_F(KorvelBindingTest, MissingLibraryOrEntryPointDoesNothing) {
    const auto y = Bands(300, 0.0, {{80, 1.0, 5}});
    const std::filesystem::path empty =
        std::filesystem::temp_directory_path() / ("korvel_empty_" + std::to_string(getpid()));
    std::filesystem::create_directories(empty);
    setenv(KorvelBinding::kLibDirVariable, empty.c_str(), 1);

    // A library that exists nowhere, and one that loads but lacks the entry points.
    for (const char* name : {"libKORVEL_absent.so", "libm.so.6", "/nonexistent/libKORVEL.so"}) {
        const KorvelBinding binding(name);
        EXPECT_FALSE(binding.Available()) << name;
        const KorvelPicking r = binding.Pick(y, 0.5, 9, KorvelBinding::kPeaksAndValleys);
        EXPECT_FALSE(r.loaded) << name;
        EXPECT_TRUE(r.peaks.empty());
        EXPECT_TRUE(r.valleys.empty());
        EXPECT_TRUE(binding.Detect(y, 0.5, 9, true).empty());
    }
    std::filesystem::remove_all(empty);
}

TEST(KorvelWidthTest, WidthInPointsTruncatesTheQuotient) {
    struct Case {
        double width;
        double step;
        int points;
    };
    const Case cases[] = {
        {3, 0.5, 6}, {3, 5, 0}, {2, 0.2, 10}, {0.6, 0.2, 3},        {0.7, 0.2, 3},
        {5, 2, 2},   {3, 0, 0}, {3, -1, 0},   {1e12, 1, INT32_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KorvelBinding::WidthInPoints(c.width, c.step), c.points) << c.width << " / " << c.step;
    }
}

}  // namespace
}  // namespace absorbix
