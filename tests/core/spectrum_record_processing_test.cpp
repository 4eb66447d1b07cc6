// Processing of page records without a run: conversions against hand
// computation, arithmetic between records, and peak picking on the measured
// holmium glass spectrum.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "instrument/recording_owner.h"
#include "modes/spectrum/spectrum_arithmetic.h"
#include "modes/spectrum/spectrum_exam.h"
#include "modes/spectrum/spectrum_record_processing.h"

using namespace absorbix;

namespace {

// A record on the grid from `fromNm` at `stepNm` whose display values in
// `mode` are `values`, stored as a run stores them (Ratio).
TSpectrumRecord Record(int mode, double fromNm, double stepNm, const std::vector<double>& values,
                       const QString& caption = QStringLiteral("Data1")) {
    TSpectrumRecord r;
    r.Caption = caption;
    r.Param.ResultType = static_cast<uint8_t>(mode);
    r.Param.WaveMin = static_cast<int32_t>(std::lround(fromNm * 10));
    r.Param.Stepping = static_cast<uint16_t>(std::lround(stepNm * 10));
    r.Param.WaveMax = r.Param.WaveMin + r.Param.Stepping * (static_cast<int>(values.size()) - 1);
    r.AcquiredAt = QDateTime(QDate(2024, 5, 6), QTime(7, 8));
    for (size_t i = 0; i < values.size(); ++i) {
        TExamPoint p;
        p.X = static_cast<int16_t>(r.Param.WaveMin + r.Param.Stepping * static_cast<int>(i));
        p.Reference = 1000;
        p.GainA = 3;
        p.Ratio = TSpectrumExamData::RatioForDisplay(values[i], mode);
        p.Sample = p.Ratio * 1000;
        r.Points.push_back(p);
    }
    return r;
}

std::vector<double> Line(int n, double a, double b, double stepNm) {
    std::vector<double> y;
    for (int i = 0; i < n; ++i) y.push_back(a + b * i * stepNm);
    return y;
}

TSpectrumRecord Converted(const TSpectrumRecord& source, TConversionKind kind, double delta = 0, int order = 1,
                          TConversionResult expected = TConversionResult::Done) {
    TSpectrumRecord out;
    EXPECT_EQ(ConvertRecord(source, {kind, delta, order}, out), expected);
    return out;
}

// ---------------------------------------------------------------- conversions

TEST(SpectrumRecordConversion, DerivativesOfAStraightLine) {
    // y = 0.1 + 0.002 x (x in nm from 500), stored as absorbance.
    constexpr double b = 0.002;
    const TSpectrumRecord line = Record(dmAbs, 500, 1, Line(31, 0.1, b, 1));
    struct {
        double delta;
        int order;
        double middle, edge;  // expected slope in the middle range and at the edge points
    } cases[] = {
        {0, 1, b, b},
        {0.9, 1, b, b},
        // v = 2: the edges take neighbouring differences over h = 2 nm.
        {2.5, 1, b, b / 2},
        {0, 2, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "delta " << c.delta << " order " << c.order);
        const TSpectrumRecord d = Converted(line, TConversionKind::Derivative, c.delta, c.order);
        ASSERT_EQ(d.Size(), 31);
        const int v = std::max(1, int(c.delta));
        for (int i = 0; i < d.Size(); ++i) {
            const int k = i == 0 ? 1 : i;  // D0 = D1
            const bool middle = k >= 6 * v && k <= 31 - 6 * v;
            EXPECT_NEAR(d.Value(i), middle ? c.middle : c.edge, 2e-5) << i;
            EXPECT_EQ(d.X(i), line.X(i));
        }
    }
}

TEST(SpectrumRecordConversion, SmoothingKeepsACubicAndSpreadsASpike) {
    // The seven-point cubic fit passes a cubic unchanged, ends included.
    std::vector<double> cubic;
    for (int i = 0; i < 12; ++i) cubic.push_back(0.25 * i * i * i - i * i + 3);
    const TSpectrumRecord smooth = Converted(Record(dmEnergy, 400, 1, cubic), TConversionKind::Smooth);
    for (int i = 0; i < 12; ++i) EXPECT_NEAR(smooth.Value(i), cubic[size_t(i)], 1e-4) << i;

    // A spike of 42 at point 5 of 11 zeros: the middle weights -4 6 12 14
    // 12 6 -4 over 42, and point 2's end formula weight -4 / 42 for y5.
    std::vector<double> spike(11, 0.0);
    spike[5] = 42;
    const TSpectrumRecord s = Converted(Record(dmEnergy, 400, 1, spike), TConversionKind::Smooth);
    // Points 0 to 2 and 8 to 10 take the end formulas.
    const double expected[] = {4, -7, -4, 6, 12, 14, 12, 6, -4, -7, 4};
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(s.Value(i), expected[i], 1e-5) << i;

    // Too few points: the values pass unchanged.
    const TSpectrumRecord few = Record(dmEnergy, 400, 1, {1, 2, 3, 4, 5, 6});
    const TSpectrumRecord same = Converted(few, TConversionKind::Smooth, 0, 1, TConversionResult::TooFewPoints);
    EXPECT_EQ(same.Values(), few.Values());
}

TEST(SpectrumRecordConversion, LogReciprocalAndAbsTByHand) {
    // Abs 0.5, 0 and -0.30103 (ratios 10^-0.5, 1, 2).
    const TSpectrumRecord abs = Record(dmAbs, 300, 2, {0.5, 0.0, -0.30103});
    const TSpectrumRecord log = Converted(abs, TConversionKind::Log);
    EXPECT_NEAR(log.Value(0), -0.30103, 1e-5);  // log10(0.5)
    EXPECT_NEAR(log.Value(1), 0.0, 1e-6);       // not positive: unchanged
    EXPECT_NEAR(log.Value(2), -0.30103, 1e-5);
    // The converted value is stored as the ratio that shows it: 10^0.30103.
    EXPECT_NEAR(log.Points[0].Ratio, 2.0f, 1e-4);

    const TSpectrumRecord rec = Converted(abs, TConversionKind::Reciprocal);
    EXPECT_NEAR(rec.Value(0), 2.0, 1e-5);
    EXPECT_NEAR(rec.Value(1), 0.0, 1e-6);  // 0 stays 0
    EXPECT_NEAR(rec.Value(2), -3.32193, 1e-4);

    // Abs -> T%: the stored ratios stay, the mode and display range change.
    const TSpectrumRecord t = Converted(abs, TConversionKind::AbsT);
    EXPECT_EQ(t.Param.ResultType, dmTrans);
    EXPECT_EQ(t.Param.ResultMin, 0.0f);
    EXPECT_EQ(t.Param.ResultMax, 100.0);
    EXPECT_EQ(t.Param.WaveMin, abs.Param.WaveMin);
    EXPECT_EQ(t.Param.Stepping, abs.Param.Stepping);
    EXPECT_NEAR(t.Value(0), 31.6228, 1e-3);  // 100 x 10^-0.5
    EXPECT_NEAR(t.Value(2), 200.0, 1e-3);
    for (int i = 0; i < t.Size(); ++i) EXPECT_EQ(t.Points[size_t(i)].Ratio, abs.Points[size_t(i)].Ratio);
    // T% -> Abs: display range 0 ... 4.
    const TSpectrumRecord back = Converted(t, TConversionKind::AbsT);
    EXPECT_EQ(back.Param.ResultType, dmAbs);
    EXPECT_EQ(back.Param.ResultMax, 4.0);
    EXPECT_NEAR(back.Value(0), 0.5, 1e-6);

    // E and R have no Abs/T%: the result holds no points.
    for (int mode : {dmEnergy, dmReflect}) {
        const TSpectrumRecord none =
            Converted(Record(mode, 300, 2, {1, 2}), TConversionKind::AbsT, 0, 1, TConversionResult::WrongMode);
        EXPECT_TRUE(none.Empty()) << mode;
        EXPECT_EQ(none.Param.ResultType, mode);
    }
}

TEST(SpectrumRecordConversion, ResultCarriesCaptionParamAndTimeOfTheSource) {
    TSpectrumRecord source = Record(dmAbs, 500, 1, Line(20, 0.1, 0.002, 1));
    source.Param.ResultDecimal = 5;
    source.Peaks.push_back(TPeakMark{});
    struct {
        TConversionChoice choice;
        const char* caption;
    } cases[] = {
        {{TConversionKind::AbsT}, "Data1--ABS<--->T%"},
        {{TConversionKind::Log}, "Data1--Log"},
        {{TConversionKind::Reciprocal}, "Data1--Reciprocal"},
        {{TConversionKind::Smooth}, "Data1--Smooth"},
        {{TConversionKind::Derivative, 0, 2}, "Data1--2-Derivative"},
    };
    for (const auto& c : cases) {
        TSpectrumRecord out;
        ConvertRecord(source, c.choice, out);
        EXPECT_EQ(out.Caption, c.caption);
        EXPECT_EQ(out.AcquiredAt, source.AcquiredAt);
        EXPECT_EQ(out.Param.ResultDecimal, 5);
        EXPECT_EQ(out.Size(), source.Size());
        EXPECT_TRUE(out.Peaks.empty());
    }
    // Converting a record into itself.
    TSpectrumRecord self = source;
    ConvertRecord(self, {TConversionKind::Reciprocal}, self);
    EXPECT_NEAR(self.Value(3), 1 / 0.106, 1e-4);
}

TEST(SpectrumRecordConversion, RunAndRecordStoreTheSameValues) {
    const TSpectrumRecord source = Record(dmTrans, 500, 1, Line(25, 40, 0.7, 1));
    RecordingOwner owner;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = std::make_shared<TInstrumentTypeParameter>();
    TSpectrumExam exam(nullptr, rec, &owner);
    TExamPointList target = TargetCopies(source.Points);
    exam.DeriveSpectrum(source.Param, source.Points, target, 1.0, 2.5, 1);
    TSpectrumRecord out;
    ConvertRecord(source, {TConversionKind::Derivative, 2.5, 1}, out);
    EXPECT_EQ(target, out.Points);
    EXPECT_NEAR(out.Value(12), 0.7, 1e-4);
}

// ----------------------------------------------------------------- arithmetic

TEST(SpectrumRecordArithmetic, CombinesTheStoredValues) {
    // T% values that the message scaling would cut (12.3456789 -> 12.34567).
    const TSpectrumRecord a = Record(dmTrans, 400, 1, {12.3456789, 20, 30, 40, 50, 60}, "Data 1");
    const TSpectrumRecord b = Record(dmTrans, 400, 1, {1, 2, 3, 4, 0, 5}, "Data2");
    TSpectrumRecord sum;
    ASSERT_TRUE(CombineRecords(a, TSpectrumArithmetic::kAdd, b, sum));
    EXPECT_EQ(sum.Caption, "Data1+Data2");
    EXPECT_EQ(sum.Param, a.Param);
    EXPECT_EQ(sum.AcquiredAt, a.AcquiredAt);
    EXPECT_NEAR(sum.Value(0), a.Value(0) + b.Value(0), 2e-6);
    EXPECT_EQ(sum.Points[0].Reference, a.Points[0].Reference);

    // y2 = 0 at point 5 keeps the result of point 4.
    TSpectrumRecord q;
    ASSERT_TRUE(CombineRecords(a, TSpectrumArithmetic::kDivide, b, q));
    const double want[] = {12.3456789, 10, 10, 10, 10, 12};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(q.Value(i), want[i], 1e-4) << i;

    // A shorter second record (a stopped scan) shortens the result.
    TSpectrumRecord shortB = b;
    shortB.Points.resize(3);
    TSpectrumRecord d;
    ASSERT_TRUE(CombineRecords(a, TSpectrumArithmetic::kSubtract, shortB, d));
    ASSERT_EQ(d.Size(), 3);
    EXPECT_NEAR(d.Value(2), 27, 1e-4);
    EXPECT_EQ(d.X(2), a.X(2));
}

TEST(SpectrumRecordArithmetic, RefusesRecordsThatDoNotMatch) {
    const TSpectrumRecord a = Record(dmAbs, 400, 1, {1, 2, 3});
    TSpectrumRecord untouched;
    untouched.Caption = QStringLiteral("kept");
    struct {
        const char* what;
        TSpectrumRecord b;
    } cases[] = {
        {"step", Record(dmAbs, 400, 2, {1, 2})},
        {"start", Record(dmAbs, 401, 1, {1, 2, 3})},
        {"mode", Record(dmTrans, 400, 1, {1, 2, 3})},
    };
    for (auto& c : cases) {
        TSpectrumRecord out = untouched;
        EXPECT_FALSE(CombineRecords(a, TSpectrumArithmetic::kAdd, c.b, out)) << c.what;
        EXPECT_EQ(out, untouched) << c.what;
    }
}

// Moved from the window's tests with the class.
TEST(SpectrumArithmeticRule, OperatorsAndDivisionByZero) {
    const std::vector<double> y1{1, 2, 3, 4, 5, 6};
    struct {
        int op;
        std::vector<double> y2, expected;
    } cases[] = {
        {TSpectrumArithmetic::kAdd, {1, 1, 1, 1, 1, 1}, {2, 3, 4, 5, 6, 7}},
        {TSpectrumArithmetic::kMultiply, {2, 2, 2, 2, 2, 2}, {2, 4, 6, 8, 10, 12}},
        // y2 = 0 at point 5 (index 4) keeps the result of point 4.
        {TSpectrumArithmetic::kDivide, {1, 2, 3, 2, 0, 3}, {1, 1, 1, 2, 2, 2}},
        // No earlier result for a first zero divisor: 0.
        {TSpectrumArithmetic::kDivide, {0, 1}, {0, 2}},
        // A shorter second spectrum shortens the result.
        {TSpectrumArithmetic::kSubtract, {1, 1, 1}, {0, 1, 2}},
    };
    for (const auto& c : cases) EXPECT_EQ(TSpectrumArithmetic::Apply(c.op, y1, c.y2), c.expected) << c.op;
    EXPECT_EQ(TSpectrumArithmetic::Caption("Data 1", TSpectrumArithmetic::kDivide, "Data2"), "Data1/Data2");
}

// ---------------------------------------------------------------------- peaks

// The measured holmium glass sample (absorbance, descending wavelengths at
// uneven steps) interpolated onto 250 ... 650 nm at 0.2 nm.
TSpectrumRecord HolmiumRecord() {
    std::ifstream in(std::string(ABSORBIX_SOURCE_DIR) +
                     "/src/emulator/samples/holmium_glass_filter_uvvis_absorbance.csv");
    std::vector<std::pair<double, double>> pts;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || !std::isdigit(static_cast<unsigned char>(line[0]))) continue;
        std::istringstream s(line);
        double x = 0, y = 0;
        char comma = 0;
        if (s >> x >> comma >> y) pts.emplace_back(x, y);
    }
    std::sort(pts.begin(), pts.end());
    std::vector<double> y;
    size_t j = 0;
    for (int i = 0; i <= 2000; ++i) {
        const double x = 250 + i * 0.2;
        while (j + 1 < pts.size() && pts[j + 1].first < x) ++j;
        const auto& [x0, y0] = pts[j];
        const auto& [x1, y1] = pts[j + 1];
        y.push_back(y0 + (x - x0) / (x1 - x0) * (y1 - y0));
    }
    return Record(dmAbs, 250, 0.2, y, QStringLiteral("ho"));
}

class SpectrumRecordPeaks : public ::testing::Test {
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

// Band maxima of this measurement (least-squares parabola vertices).
const double kBands[] = {278.87, 287.16, 333.50, 360.44, 418.46, 445.50, 453.23, 459.69, 536.14, 637.22};

TEST_F(SpectrumRecordPeaks, FindsTheHolmiumBandsDockedOrNot) {
    const TSpectrumRecord ho = HolmiumRecord();
    ASSERT_EQ(ho.Size(), 2001);
    for (bool dock : {false, true}) {
        SCOPED_TRACE(dock ? "docked" : "free");
        TPeakPickingSettings s;
        s.PickThreshold = 0.1;
        s.PickWidth = 1;  // 5 points
        s.PickDock = dock;
        s.PickSelection = 0;
        std::vector<TPeakMark> marks;
        ASSERT_TRUE(FindPeaks(ho, s, marks));
        for (double band : kBands) {
            int near = 0;
            for (const TPeakMark& m : marks)
                if (std::fabs(m.X - band) < 1.5) {
                    ++near;
                    // A docked mark moves to a point up to 0.19 nm away.
                    EXPECT_NEAR(m.X, band, dock ? 0.5 : 0.3);
                }
            EXPECT_EQ(near, 1) << band;
        }
        for (const TPeakMark& m : marks) {
            EXPECT_TRUE(m.Peak);
            EXPECT_TRUE(m.Shown);
            if (dock) {
                // On a measured point, with its value.
                ASSERT_GE(m.PointIndex, 0);
                ASSERT_LT(m.PointIndex, ho.Size());
                EXPECT_EQ(m.X, ho.X(m.PointIndex));
                EXPECT_EQ(m.Y, ho.Value(m.PointIndex));
            } else {
                EXPECT_EQ(m.PointIndex, -1);
                EXPECT_GE(m.Y, s.PickThreshold);
            }
        }
    }
}

TEST_F(SpectrumRecordPeaks, PeaksThenValleysAsTheRunPostsThem) {
    const TSpectrumRecord ho = HolmiumRecord();
    TPeakPickingSettings s;
    s.PickThreshold = 0.3;
    s.PickWidth = 2;
    s.PickDock = true;
    s.PickSelection = 2;
    std::vector<TPeakMark> marks;
    ASSERT_TRUE(FindPeaks(ho, s, marks));

    RecordingOwner owner;
    auto rec = std::make_shared<TInstrumentRec>();
    rec->Profile = std::make_shared<TInstrumentTypeParameter>();
    TSpectrumExam exam(nullptr, rec, &owner);
    ASSERT_TRUE(exam.PickPeaks(1, 2, s.PickThreshold, s.PickWidth, ho.Param, ho.Points));
    std::vector<std::pair<bool, int>> posted, found;
    for (const ExamMessage& m : owner.messages())
        if (m.id == WM_PEAK_FOUND || m.id == WM_VALLEY_FOUND) posted.emplace_back(m.id == WM_PEAK_FOUND, int(m.wParam));
    for (const TPeakMark& m : marks) found.emplace_back(m.Peak, m.PointIndex);
    EXPECT_EQ(found, posted);
    ASSERT_FALSE(found.empty());
    // Peaks first, then valleys, and both kinds present.
    EXPECT_TRUE(std::is_partitioned(found.begin(), found.end(), [](const auto& f) { return f.first; }));
    EXPECT_TRUE(found.front().first);
    EXPECT_FALSE(found.back().first);
}

TEST(SpectrumRecordPeakRules, DockIndexAndFreePosition) {
    // The nearest point as the run takes it: location + 0.05, truncated.
    EXPECT_EQ(DockIndex(41.96), 42);
    EXPECT_EQ(DockIndex(41.94), 41);
    EXPECT_EQ(DockIndex(0), 0);
    EXPECT_EQ(DockIndex(std::nan("")), -1);
}

}  // namespace
