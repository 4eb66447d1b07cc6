// Conversions of a finished spectrum against hand-computed values, and the
// messages they post.
#include <gtest/gtest.h>

#include <cmath>

#include "instrument/korvel_binding.h"
#include "instrument/recording_owner.h"
#include "modes/spectrum/spectrum_exam.h"

using namespace absorbix;

namespace {

// A straight line over wavelengths starting at 200 nm: y[i] = a + b·(200 + i·stepNm). Its slope
// per nanometre is b whatever the step.
std::vector<double> Line(int n, double a, double b, double stepNm) {
    std::vector<double> y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) y[size_t(i)] = a + b * (200.0 + i * stepNm);
    return y;
}

TEST(SpectrumDerivative, StraightLineGivesItsSlopeThenZero) {
    const double b = 0.25, step = 0.5;
    auto y = Line(40, 1.5, b, step);
    // Derive writes the derivative back into y. The third argument is deltaLambda and the fourth
    // is the order; a first derivative of the line must equal b at every point.
    ASSERT_TRUE(TSpectrumExam::Derive(y, step, 0, 1));
    for (double d : y) EXPECT_NEAR(d, b, 1e-9);
    // The line is rebuilt because the previous call overwrote y.
    y = Line(40, 1.5, b, step);
    // A second derivative of a line is zero at every point, edges included.
    ASSERT_TRUE(TSpectrumExam::Derive(y, step, 0.9, 2));
    for (double d : y) EXPECT_NEAR(d, 0.0, 1e-9);
}

TEST(SpectrumDerivative, WiderSpacingKeepsTheSlopeInTheMiddleAndHalvesItAtTheEdges) {
    // deltaLambda 2.5 -> v = 2, h = 2 steps; the edge points divide the
    // difference of neighbours by h.
    const double b = 2.0, step = 1.0;
    const int n = 40;
    auto y = Line(n, 0, b, step);
    ASSERT_TRUE(TSpectrumExam::Derive(y, step, 2.5, 1));
    for (int k = 0; k < n; ++k) {
        // With n = 40, points 12 through 28 keep the full slope 2.0, and the other 23 points read
        // 1.0.
        const bool middle = k >= 12 && k <= n - 12;
        EXPECT_NEAR(y[size_t(k)], middle ? b : b / 2, 1e-9) << k;
    }
}

TEST(SpectrumDerivative, SpacingFromDeltaLambda) {
    // Zero, negative and NaN deltaLambda all give a spacing of 1; 2.5 gives 2 and 20 gives 20.
    EXPECT_EQ(TSpectrumExam::DerivativeSpacing(0), 1);
    EXPECT_EQ(TSpectrumExam::DerivativeSpacing(2.5), 2);
    EXPECT_EQ(TSpectrumExam::DerivativeSpacing(-3), 1);
    EXPECT_EQ(TSpectrumExam::DerivativeSpacing(NAN), 1);
    EXPECT_EQ(TSpectrumExam::DerivativeSpacing(20), 20);
}

TEST(SpectrumDerivative, NeedsTwelveVPlusOnePoints) {
    struct {
        int n;
        double delta;
        bool done;
    } cases[] = {{12, 0, false}, {13, 0, true}, {24, 2, false}, {25, 2, true}, {0, 0, false}, {1, 5, false}};
    for (auto c : cases) {
        auto y = Line(c.n, 1, 3, 1);
        const auto before = y;
        EXPECT_EQ(TSpectrumExam::Derive(y, 1, c.delta, 1), c.done) << c.n;
        // On refusal the values must be left exactly as they were.
        if (!c.done) {
            EXPECT_EQ(y, before);
        }
    }
}

TEST(SpectrumSmoothing, KeepsACubicIncludingTheEdges) {
    std::vector<double> y;
    for (int i = 0; i < 15; ++i) {
        // x runs from -2 to 2.2 in 0.3 steps. The cubic must come back within 1e-12 at every
        // point, the first and last included.
        const double x = i * 0.3 - 2;
        y.push_back(0.5 - 1.25 * x + 0.75 * x * x + 0.2 * x * x * x);
    }
    auto s = y;
    ASSERT_TRUE(TSpectrumExam::Smooth(s));
    for (size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(s[i], y[i], 1e-12) << i;
}

TEST(SpectrumSmoothing, SpikeSpreadsByTheSevenPointWeights) {
    std::vector<double> y(9, 0.0);
    y[3] = 42;
    ASSERT_TRUE(TSpectrumExam::Smooth(y));
    // Only indices 3 to 5 have three neighbours on each side. There the spike spreads by weights
    // -2, 3, 6, 7, 6, 3, -2 over 21: 42·7/21 = 14, 42·6/21 = 12 and 42·3/21 = 6. The other values
    // come from the edge handling.
    const std::vector<double> expected{-4, 6, 12, 14, 12, 6, -4, -7, 4};
    for (size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(y[i], expected[i], 1e-12) << i;
}

TEST(SpectrumSmoothing, ShortInputIsLeftUnchangedAndLongInputFits) {
    std::vector<double> y{1, 5, 2, 8, 3, 9};
    const auto before = y;
    // Six points is too few: Smooth returns false and leaves the input untouched.
    EXPECT_FALSE(TSpectrumExam::Smooth(y));
    EXPECT_EQ(y, before);
    // Longer than any fixed working array would hold.
    std::vector<double> big(25000, 2.5);
    ASSERT_TRUE(TSpectrumExam::Smooth(big));
    // A constant must stay constant up to the very last point.
    EXPECT_NEAR(big.back(), 2.5, 1e-12);
}

// The exam-level conversions: values by data mode, what goes into target,
// and the messages.
class SpectrumConversionTest : public ::testing::Test {
protected:
    // The exam reads an instrument profile, so the record gets an empty one. Points start at 400
    // nm and step 1 nm (in tenths).
    SpectrumConversionTest() {
        rec->Profile = std::make_shared<TInstrumentTypeParameter>();
        param.WaveMin = 4000;
        param.Stepping = 10;
    }
    // X = 4000 + 10·i. target starts as an exact copy of points, so a test can see whether a
    // conversion wrote to it.
    void MakePoints(const std::vector<float>& ratios) {
        points.clear();
        for (size_t i = 0; i < ratios.size(); ++i) {
            TExamPoint p;
            p.X = static_cast<int16_t>(4000 + 10 * i);
            p.Ratio = ratios[i];
            points.push_back(p);
        }
        target = points;
    }
    // Collects the lParam of every point message in posting order. Values are scaled by 100000.
    std::vector<int64_t> PostedValues() {
        std::vector<int64_t> v;
        for (const auto& m : owner.messages())
            if (m.id == WM_EXAM_POINT) v.push_back(m.lParam);
        return v;
    }
    uint32_t LastId() { return owner.messages().back().id; }

    RecordingOwner owner;
    std::shared_ptr<TInstrumentRec> rec = std::make_shared<TInstrumentRec>();
    TSpectrumExam exam{nullptr, rec, &owner};
    TSpectrumExamParam param;
    TExamPointList points, target;
};

TEST_F(SpectrumConversionTest, LogAndReciprocalLeaveTheirUndefinedValuesAlone) {
    param.ResultType = dmEnergy;
    MakePoints({100.0f, 0.0f, -2.0f, 0.5f});
    exam.ConvertLog(param, points, target);
    // log10 100 = 2 is posted as 200000, and log10 0.5 = -0.30103 as -30103. Zero and -2 have no
    // logarithm and are posted as they are, so -2 becomes -200000.
    EXPECT_EQ(PostedValues(), (std::vector<int64_t>{200000, 0, -200000, -30103}));
    // In energy mode the stored ratio is the result itself, while the undefined -2 stays as it was
    // in target.
    EXPECT_FLOAT_EQ(target[0].Ratio, 2.0f);
    EXPECT_FLOAT_EQ(target[2].Ratio, -2.0f);
    EXPECT_EQ(LastId(), uint32_t(WM_TRANSFORM_DONE));
    owner.clear();
    // The reciprocal of -2 is -0.5, posted as -50000, and that of 0.5 is 2, posted as 200000. Zero
    // again stays 0.
    exam.ConvertReciprocal(param, points, target);
    // 1/100 in single precision lies just below 0.01: truncated to 999.
    EXPECT_EQ(PostedValues(), (std::vector<int64_t>{999, 0, -50000, 200000}));
    EXPECT_EQ(LastId(), uint32_t(WM_TRANSFORM_DONE));
}

TEST_F(SpectrumConversionTest, ResultsAreStoredAsTheRatioThatDisplaysThem) {
    // Abs 1 and 2: the logarithm gives 0 and 0.30103, stored as 10^-v.
    param.ResultType = dmAbs;
    MakePoints({0.1f, 0.01f});
    exam.ConvertLog(param, points, target);
    EXPECT_NEAR(target[0].Ratio, 1.0, 1e-6);
    EXPECT_NEAR(target[1].Ratio, std::pow(10.0, -0.30103), 1e-6);
    // T%: 50 -> reciprocal 0.02, stored as 0.02 / 100.
    param.ResultType = dmTrans;
    MakePoints({0.5f});
    exam.ConvertReciprocal(param, points, target);
    EXPECT_NEAR(target[0].Ratio, 0.0002, 1e-9);
}

TEST_F(SpectrumConversionTest, AbsTPostsTheOtherModeAndLeavesTargetAlone) {
    param.ResultType = dmAbs;
    MakePoints({0.5f, 0.1f});
    exam.ConvertAbsT(param, points, target);
    // Abs mode posts transmittance: 0.5 is 50% and is posted as 5000000, 0.1 is 10% and is posted
    // as 1000000. target must still equal points.
    EXPECT_EQ(PostedValues(), (std::vector<int64_t>{5000000, 1000000}));
    EXPECT_EQ(target, points);
    EXPECT_EQ(LastId(), uint32_t(WM_ABS_T_DONE));
    owner.clear();
    param.ResultType = dmTrans;
    exam.ConvertAbsT(param, points, target);
    // T% mode posts absorbance: -log10 0.5 = 0.30103 gives 30103, and -log10 0.1 = 1 gives 100000.
    EXPECT_EQ(PostedValues(), (std::vector<int64_t>{30103, 100000}));
    // Energy and reflectance have no counterpart mode, so the only message posted is the done
    // message.
    for (uint8_t mode : {dmEnergy, dmReflect}) {
        owner.clear();
        param.ResultType = mode;
        exam.ConvertAbsT(param, points, target);
        EXPECT_EQ(owner.ids(), std::vector<uint32_t>{WM_ABS_T_DONE});
    }
}

TEST_F(SpectrumConversionTest, ShortSpectraAreReportedAndPassedOnUnchanged) {
    param.ResultType = dmEnergy;
    MakePoints({1.0f, 2.0f, 3.0f});
    // Three points are too few to smooth. The values are still posted unchanged, and target keeps
    // the original points.
    EXPECT_EQ(exam.SmoothSpectrum(param, points, target), TConversionResult::TooFewPoints);
    EXPECT_EQ(PostedValues(), (std::vector<int64_t>{100000, 200000, 300000}));
    EXPECT_EQ(target, points);
    owner.clear();
    // The derivative also reports too few points, and the done message is still posted last.
    EXPECT_EQ(exam.DeriveSpectrum(param, points, target, 1.0, 0, 1), TConversionResult::TooFewPoints);
    EXPECT_EQ(LastId(), uint32_t(WM_TRANSFORM_DONE));
    // A target shorter than the spectrum is never written past its end.
    TExamPointList shortTarget(1);
    MakePoints(std::vector<float>(20, 1.0f));
    // With 20 points and a one-entry target, smoothing succeeds and target keeps its single entry.
    EXPECT_EQ(exam.SmoothSpectrum(param, points, shortTarget), TConversionResult::Done);
    EXPECT_EQ(shortTarget.size(), 1u);
}

TEST_F(SpectrumConversionTest, DerivativeOfARecordedLine) {
    // E values 0.1 + 0.01 x (x in nm, 1 nm steps): first derivative 0.01.
    param.ResultType = dmEnergy;
    std::vector<float> r;
    // Ratios rise by 0.01 per point, and X steps by 10 tenths, which is 1 nm. A step of 1.0
    // therefore gives a slope of 0.01, and the tolerance of 1e-4 absorbs float rounding.
    for (int i = 0; i < 30; ++i) r.push_back(0.1f + 0.01f * (400 + i));
    MakePoints(r);
    EXPECT_EQ(exam.DeriveSpectrum(param, points, target, 1.0, 0, 1), TConversionResult::Done);
    for (const auto& p : target) EXPECT_NEAR(p.Ratio, 0.01, 1e-4);
}

// Peak picking through the KORVEL library on a synthetic spectrum with one
// band at point 50 and one dip at point 120.
class SpectrumPeakPickingTest : public SpectrumConversionTest {
protected:
    void SetUp() override {
        // The binding looks for its library in the directory given by ABSORBIX_LIB_DIR.
        setenv(KorvelBinding::kLibDirVariable, ABSORBIX_LIB_DIR, 1);
        param.ResultType = dmEnergy;
        std::vector<float> r;
        // The baseline is 1, with a Gaussian of height 0.8 at point 50 and a dip of depth 0.5 at
        // point 120, both 6 points wide. The top is 1.8 and the bottom is 0.5.
        for (int i = 0; i < 170; ++i)
            r.push_back(float(1.0 + 0.8 * std::exp(-std::pow((i - 50) / 6.0, 2)) -
                              0.5 * std::exp(-std::pow((i - 120) / 6.0, 2))));
        MakePoints(r);
    }
    std::vector<ExamMessage> Found() {
        std::vector<ExamMessage> out;
        for (const auto& m : owner.messages())
            if (m.id == WM_PEAK_FOUND || m.id == WM_VALLEY_FOUND || m.id == WM_NO_PEAK) out.push_back(m);
        return out;
    }
};

TEST_F(SpectrumPeakPickingTest, PostsLocationsAndAmplitudesOrNearestIndices) {
    // With a threshold of 1.2 the single band at point 50 is found. Here location and amplitude
    // come scaled by 100000 in point units: 50 becomes about 5000000 and 1.8 about 180000.
    ASSERT_TRUE(exam.PickPeaks(0, KorvelBinding::kPeaksAndValleys, 1.2, 3.0, param, points));
    auto m = Found();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].id, uint32_t(WM_PEAK_FOUND));
    EXPECT_NEAR(m[0].wParam / 100000.0, 50.0, 0.05);
    EXPECT_NEAR(m[0].lParam / 100000.0, 1.8, 0.01);
    // The valley search with the same threshold finds the dip below it.
    EXPECT_EQ(m[1].id, uint32_t(WM_VALLEY_FOUND));
    EXPECT_NEAR(m[1].wParam / 100000.0, 120.0, 0.05);

    owner.clear();
    // With 1 as the first argument the peak comes back as its nearest index, 50, with lParam 0.
    ASSERT_TRUE(exam.PickPeaks(1, KorvelBinding::kPeaks, 1.2, 3.0, param, points));
    m = Found();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].wParam, 50);
    EXPECT_EQ(m[0].lParam, 0);
}

TEST_F(SpectrumPeakPickingTest, NothingAboveTheThresholdPostsNoPeak) {
    // The threshold of 5.0 lies above the whole spectrum, whose maximum is 1.8, so only WM_NO_PEAK
    // is posted.
    ASSERT_TRUE(exam.PickPeaks(0, KorvelBinding::kPeaks, 5.0, 3.0, param, points));
    EXPECT_EQ(owner.ids(), std::vector<uint32_t>{WM_NO_PEAK});
}

}  // namespace
