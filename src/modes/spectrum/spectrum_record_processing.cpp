/*
 * Derives new spectrum data from records without touching a run. Conversions read each point's
 * display value in a data mode (DisplayValues) and transform the values by an Abs/T% swap, log,
 * reciprocal, smoothing or derivative. ConvertRecord then writes those values back into copies of
 * the source's points as ratios, next to a caption, parameter record and quantity built from the
 * source. CombineRecords writes the results of an operator on two matching records the same way.
 * Peak picking runs the detector on plain values and filters noise turning points, and
 * FindCurvePeaks turns the fractional locations into marks, either docked on measured points or
 * placed on the grid.
 */
#include "modes/spectrum/spectrum_record_processing.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "instrument/peak_noise_filter.h"
#include "modes/spectrum/spectrum_arithmetic.h"
#include "modes/spectrum/spectrum_exam_data.h"

namespace absorbix {

namespace {

// Reads every point in the given mode rather than the record's own, so the Abs/T% conversion gets
// the other quantity from the same stored ratios.
std::vector<double> DisplayValues(int mode, const TExamPointList& points) {
    std::vector<double> v(points.size());
    for (size_t i = 0; i < points.size(); ++i) v[i] = TSpectrumExamData::DisplayValue(points[i], mode);
    return v;
}

}  // namespace

// --------------------------------------------------------------- captions

QString ConversionCaption(const QString& source, const TConversionChoice& c) {
    QString op;
    switch (c.Kind) {
    case TConversionKind::AbsT: op = QStringLiteral("ABS<--->T%"); break;
    case TConversionKind::Log: op = QStringLiteral("Log"); break;
    case TConversionKind::Reciprocal: op = QStringLiteral("Reciprocal"); break;
    case TConversionKind::Smooth: op = QStringLiteral("Smooth"); break;
    case TConversionKind::Derivative: op = QStringLiteral("%1-Derivative").arg(c.Order); break;
    }
    // For example, source "Water" with a second-order derivative gives "Water--2-Derivative".
    return source + QStringLiteral("--") + op;
}

TSpectrumExamParam DerivedParam(const TSpectrumExamParam& s, TConversionKind kind) {
    // Only Abs/T% from an Abs or T% source builds a new record; any other kind, or Abs/T% from E
    // or R, returns the source's record unchanged. Fields not copied below keep a
    // default-constructed record's values.
    if (kind != TConversionKind::AbsT || (s.ResultType != dmAbs && s.ResultType != dmTrans)) return s;
    TSpectrumExamParam p;
    const bool toTrans = s.ResultType == dmAbs;
    p.ResultType = toTrans ? dmTrans : dmAbs;
    p.ResultMin = 0;
    p.ResultMax = toTrans ? 100 : 4;
    p.WaveMin = s.WaveMin;
    p.WaveMax = s.WaveMax;
    p.Stepping = s.Stepping;
    p.ResultDecimal = s.ResultDecimal;
    p.ScanSpeed = s.ScanSpeed;
    p.TestReferTimes = s.TestReferTimes;
    p.ReferCellNo = s.ReferCellNo;
    p.SampleCell = s.SampleCell;
    return p;
}

// Fields not copied here keep the values of a default-constructed TExamPoint.
TExamPointList TargetCopies(const TExamPointList& points) {
    TExamPointList out;
    out.reserve(points.size());
    for (const TExamPoint& s : points) {
        TExamPoint p;
        p.X = s.X;
        p.GainA = s.GainA;
        p.Reference = s.Reference;
        p.GainB = s.GainB;
        p.Sample = s.Sample;
        p.Ratio = s.Ratio;
        out.push_back(p);
    }
    return out;
}

double Rounded(double value, int decimals) {
    // Decimals outside 2 to 5 are clamped first: Rounded(1.23456, 3) formats "1.235" and returns
    // 1.235, and decimals 0 still rounds to two places.
    return QString::number(value, 'f', std::clamp(decimals, 2, 5)).toDouble();
}

// ---------------------------------------------------------------- numerics

bool SmoothValues(std::vector<double>& y) {
    const size_t n = y.size();
    // With fewer than seven values the first and last weight rows would read past the end, so the
    // values stay untouched.
    if (n < kSmoothPoints) return false;
    // Sums go into a separate vector so every row reads unsmoothed values.
    std::vector<double> s(n);
    // The first and last three points use their own weight rows. Each row, like the middle one,
    // sums to 42, so a constant curve stays constant after the division below.
    s[0] = 39 * y[0] + 8 * y[1] - 4 * y[2] - 4 * y[3] + y[4] + 4 * y[5] - 2 * y[6];
    s[1] = 8 * y[0] + 19 * y[1] + 16 * y[2] + 6 * y[3] - 4 * y[4] - 7 * y[5] + 4 * y[6];
    s[2] = -4 * y[0] + 16 * y[1] + 19 * y[2] + 12 * y[3] + 2 * y[4] - 4 * y[5] + y[6];
    for (size_t i = 3; i + 3 < n; ++i)
        s[i] = -4 * y[i - 3] + 6 * y[i - 2] + 12 * y[i - 1] + 14 * y[i] + 12 * y[i + 1] + 6 * y[i + 2] - 4 * y[i + 3];
    // The last seven values; with exactly seven these are y[0] to y[6], and the middle loop has
    // filled only s[3].
    const double a = y[n - 7], b = y[n - 6], c = y[n - 5], d = y[n - 4], e = y[n - 3], f = y[n - 2], g = y[n - 1];
    s[n - 3] = a - 4 * b + 2 * c + 12 * d + 19 * e + 16 * f - 4 * g;
    s[n - 2] = 4 * a - 7 * b - 4 * c + 6 * d + 16 * e + 19 * f + 8 * g;
    s[n - 1] = -2 * a + 4 * b + c - 4 * d - 4 * e + 8 * f + 39 * g;
    for (size_t i = 0; i < n; ++i) y[i] = s[i] / 42.0;
    return true;
}

int DerivativeSpacing(double deltaLambda) {
    // Truncation toward zero: 2.7 gives 2, and 0.5 or below gives 1. Anything above a million is
    // capped so the int cast cannot overflow.
    const double t = std::trunc(deltaLambda);
    if (!(t >= 1)) return 1;  // 0, negative or not a number
    return t > 1e6 ? 1000000 : static_cast<int>(t);
}

bool DeriveValues(std::vector<double>& y, double stepNm, double deltaLambda, int order) {
    const int v = DerivativeSpacing(deltaLambda);
    const long n = static_cast<long>(y.size());
    // The middle formula reaches 6v on each side, so fewer than 12v + 1 values leave no room; v =
    // 2 needs 25. The product is taken in long because v may be up to a million.
    if (n < 12L * v + 1) return false;
    const double h = v * stepNm;
    std::vector<double> d(static_cast<size_t>(n));
    for (int pass = 0; pass < order; ++pass) {
        for (long k = 1; k < n; ++k) {
            // Middle points use the least-squares slope over 11 points j v apart. A line y = c x
            // on the step grid gives differences 2 j h c, a sum of 110 h c, and so exactly c.
            // Points near either edge fall back to the neighbouring difference.
            if (k >= 6L * v && k <= n - 6L * v) {
                double sum = 0;
                for (int j = 1; j <= 5; ++j) sum += j * (y[size_t(k + j * v)] - y[size_t(k - j * v)]);
                d[size_t(k)] = sum / (110.0 * h);
            } else {
                d[size_t(k)] = (y[size_t(k)] - y[size_t(k - 1)]) / h;
            }
        }
        // The loop starts at 1, so the first value is copied from its neighbour.
        d[0] = d[1];
        // The swap makes this pass's derivative the input of the next, so order 2 gives the second
        // derivative. Order 0 or below runs no pass and returns true with the values unchanged.
        y.swap(d);
    }
    return true;
}

int MinimumPointsFor(const TConversionChoice& choice) {
    switch (choice.Kind) {
    case TConversionKind::Smooth: return kSmoothPoints;
    // This is the same bound DeriveValues checks: DeltaLambda 3.5 gives v = 3 and needs 37 points.
    case TConversionKind::Derivative: return 12 * DerivativeSpacing(choice.DeltaLambda) + 1;
    default: return 1;
    }
}

// ------------------------------------------------------------- conversions

TConversionResult ConvertedValues(const TSpectrumExamParam& param, const TExamPointList& points,
                                  const TConversionChoice& choice, std::vector<double>& values) {
    // Stepping is kept in tenths of a nanometre, so Stepping 10 gives a 1 nm step.
    return ConvertedCurveValues(param.ResultType, points, param.Stepping / 10.0, choice, values);
}

TConversionResult ConvertedCurveValues(int mode, const TExamPointList& points, double step,
                                       const TConversionChoice& choice, std::vector<double>& values) {
    // Cleared first so that a WrongMode result hands back no values.
    values.clear();
    switch (choice.Kind) {
    case TConversionKind::AbsT: {
        if (mode != dmAbs && mode != dmTrans) return TConversionResult::WrongMode;
        // The other mode's reading of the same points: T% values for an Abs record, Abs values for
        // a T% record.
        values = DisplayValues(mode == dmAbs ? dmTrans : dmAbs, points);
        return TConversionResult::Done;
    }
    case TConversionKind::Log:
        values = DisplayValues(mode, points);
        // In single precision, as the points keep their values.
        for (double& x : values) {
            float f = static_cast<float>(x);
            // Non-positive values pass through unchanged, only rounded to float.
            if (f > 0) f = std::log10(f);
            x = f;
        }
        return TConversionResult::Done;
    case TConversionKind::Reciprocal:
        values = DisplayValues(mode, points);
        for (double& x : values) {
            float f = static_cast<float>(x);
            // Zero stays zero instead of becoming infinite.
            if (f != 0) f = 1.0f / f;
            x = f;
        }
        return TConversionResult::Done;
    case TConversionKind::Smooth:
        values = DisplayValues(mode, points);
        return SmoothValues(values) ? TConversionResult::Done : TConversionResult::TooFewPoints;
    case TConversionKind::Derivative:
        values = DisplayValues(mode, points);
        // Order is clamped to 1 to 4 passes, so an order of 7 runs four.
        return DeriveValues(values, step, choice.DeltaLambda, std::clamp(choice.Order, 1, 4))
                   ? TConversionResult::Done
                   : TConversionResult::TooFewPoints;
    }
    // Reached only for a kind that none of the cases names; it reports Done with no values.
    return TConversionResult::Done;
}

QString ConvertedQuantity(const TSpectrumRecord& source, const TConversionChoice& choice) {
    // The letter of the source's quantity: A, T, E or R.
    static const char* const kLetters[] = {"A", "T", "E", "R"};
    // Without a stored quantity, the letter follows ResultType modulo 4. A stored quantity is put
    // in parentheses so nested conversions read clearly, e.g. "log (dA/dλ)".
    const QString x = source.Quantity.isEmpty() ? QString::fromLatin1(kLetters[source.Param.ResultType % 4])
                                                : QStringLiteral("(%1)").arg(source.Quantity);
    switch (choice.Kind) {
    case TConversionKind::Log: return QStringLiteral("log ") + x;
    case TConversionKind::Reciprocal: return QStringLiteral("1/") + x;
    case TConversionKind::Derivative: {
        static const QString kPowers[] = {QString(), QString(), QStringLiteral("²"), QStringLiteral("³"),
                                          QStringLiteral("⁴")};
        const QString n = choice.Order >= 2 && choice.Order <= 4 ? kPowers[choice.Order] : QString();
        // %1 is the power and %2 the quantity: order 2 of A gives "d²A/dλ²", while order 1, or any
        // order outside 2 to 4, gives no power, "dA/dλ".
        return QStringLiteral("d%1%2/dλ%1").arg(n, x);
    }
    case TConversionKind::Smooth: return source.Quantity;
    // Empty, so the record shows its new mode's own quantity.
    case TConversionKind::AbsT: return QString();
    }
    return QString();
}

TConversionResult ConvertRecord(const TSpectrumRecord& source, const TConversionChoice& choice,
                                TSpectrumRecord& out) {
    std::vector<double> values;
    // Values are computed first because their result decides below whether the points are copied
    // at all.
    const TConversionResult r = ConvertedValues(source.Param, source.Points, choice, values);
    TSpectrumRecord result;
    result.Caption = ConversionCaption(source.Caption, choice);
    result.Param = DerivedParam(source.Param, choice.Kind);
    result.AcquiredAt = source.AcquiredAt;
    result.Sample = source.Sample;
    result.Remarks = source.Remarks;
    result.Quantity = ConvertedQuantity(source, choice);
    // WrongMode leaves the result without points. With TooFewPoints the points are still copied
    // and written with the unchanged display values.
    if (r != TConversionResult::WrongMode) {
        result.Points = TargetCopies(source.Points);
        // Abs and T% share the stored ratio: only the data mode changes.
        if (choice.Kind != TConversionKind::AbsT)
            for (size_t i = 0; i < result.Points.size() && i < values.size(); ++i)
                result.Points[i].Ratio = TSpectrumExamData::RatioForDisplay(values[i], source.Param.ResultType);
    }
    // All reads of source happen before this assignment, so out may be the source record itself.
    out = std::move(result);
    return r;
}

// -------------------------------------------------------------- arithmetic

bool CombineRecords(const TSpectrumRecord& a, int op, const TSpectrumRecord& b, TSpectrumRecord& out) {
    // Mismatched records return before out is touched.
    if (!TSpectrumArithmetic::Matching(a.Param, b.Param)) return false;
    const std::vector<double> r = TSpectrumArithmetic::Apply(op, a.Values(), b.Values());
    TSpectrumRecord result;
    result.Caption = TSpectrumArithmetic::Caption(a.Caption, op, b.Caption);
    // The result takes a's parameters and metadata; b contributes only its values.
    result.Param = a.Param;
    result.AcquiredAt = a.AcquiredAt;
    result.Sample = a.Sample;
    result.Remarks = a.Remarks;
    // Points beyond the shorter record have no result and are left out.
    result.Points.assign(a.Points.begin(), a.Points.begin() + static_cast<std::ptrdiff_t>(r.size()));
    // Each kept point gets its result back as the ratio that displays it in a's mode.
    for (size_t i = 0; i < r.size(); ++i)
        result.Points[i].Ratio = TSpectrumExamData::RatioForDisplay(r[i], a.Param.ResultType);
    out = std::move(result);
    return true;
}

// ------------------------------------------------------------------- peaks

KorvelPicking PickValues(const std::vector<double>& values, double step, double threshold, double width,
                         int selection) {
    // Width is turned into detector points from the step: 5 nm at a 0.5 nm step gives 10 points.
    const int points = KorvelBinding::WidthInPoints(width, step);
    KorvelPicking r = KorvelPick(values, threshold, points, selection);
    // The noise filter runs only when the detector loaded, and works on r with the same values and
    // width in points.
    if (r.loaded) DropNoiseTurningPoints(values, points, r);
    return r;
}

KorvelPicking PickCurve(const TSpectrumExamParam& param, const std::vector<double>& values, double threshold,
                        double widthNm, int selection) {
    // Converts the step from tenths of a nm, as in ConvertedValues.
    return PickValues(values, param.Stepping / 10.0, threshold, widthNm, selection);
}

int DockIndex(double location) {
    // The 0.05 lets a location just under an integer dock there: 11.97 gives 12, while 11.9 gives
    // 11. Values outside the int range, and NaN (both comparisons fail), give -1, which
    // FindCurvePeaks skips.
    const double t = std::trunc(location + 0.05);
    return t >= INT_MIN && t <= INT_MAX ? static_cast<int>(t) : -1;
}

bool FindCurvePeaks(const std::vector<double>& xs, const std::vector<double>& values, double x0, double step,
                    const TPeakPickingSettings& settings, std::vector<TPeakMark>& marks) {
    // Cleared first, so a missing detector returns false with no marks.
    marks.clear();
    const int selection = settings.PickSelection;
    const KorvelPicking r = PickValues(values, step, settings.PickThreshold, settings.PickWidth, selection);
    if (!r.loaded) return false;
    // Docked indices are checked against the shorter of xs and values.
    const int size = static_cast<int>(std::min(xs.size(), values.size()));
    auto add = [&](const std::vector<KorvelPeak>& found, bool peak) {
        for (const KorvelPeak& k : found) {
            TPeakMark m;
            m.Peak = peak;
            if (settings.PickDock) {
                const int i = DockIndex(k.location);
                if (i < 0 || i >= size) continue;
                m.PointIndex = i;
                m.X = xs[static_cast<size_t>(i)];
                m.Y = values[static_cast<size_t>(i)];
            } else {
                // Free marks sit on the grid: x0 200, location 12.4 and step 0.5 give X = 206.2.
                m.X = x0 + k.location * step;
                m.Y = k.amplitude;
            }
            marks.push_back(m);
        }
    };
    // Peaks are added before valleys. kValleys skips peaks, kPeaks skips valleys, and any other
    // selection keeps both.
    if (selection != KorvelBinding::kValleys) add(r.peaks, true);
    if (selection != KorvelBinding::kPeaks) add(r.valleys, false);
    return true;
}

bool FindPeaks(const TSpectrumRecord& record, const TPeakPickingSettings& settings, std::vector<TPeakMark>& marks) {
    const TSpectrumExamParam& p = record.Param;
    // WaveMin and Stepping are in tenths of a nm, so the grid starts at WaveMin / 10 nm.
    return FindCurvePeaks(record.Xs(), record.Values(), p.WaveMin / 10.0, p.Stepping / 10.0, settings, marks);
}

}  // namespace absorbix
