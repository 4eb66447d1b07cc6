/*
 * Fits standard curves and inverts them, with number-to-text conversion that does not depend on
 * the locale. A fit first builds its points with FromStandards or FromPoints, then LineThrough or
 * QuadraticThrough forms the sums in double, and Finish narrows the result to single precision or
 * reports a fault. The inversions parse the coefficient list on each call through
 * ParseCoefficients and return a value or a fault. R3, ParseNumber and the text functions rely
 * only on to_chars/from_chars, and no function keeps state between calls.
 */
#include "modes/quant/quant_math.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>
#include <string>

namespace absorbix {

namespace {

// x is a concentration, y an absorbance.
struct XY {
    double x;
    double y;
};

// The points of a fit: complete entries among the first `count`, rounded,
// and the origin under zero insert.
std::vector<XY> FromStandards(bool zeroInsert, const std::vector<TQuantResult>& standards, size_t count) {
    std::vector<XY> xy;
    for (size_t i = 0; i < count && i < standards.size(); ++i)
        if (standards[i].Complete()) xy.push_back({static_cast<double>(*standards[i].Conc), R3(*standards[i].Abs)});
    if (zeroInsert) xy.push_back({0.0, 0.0});
    return xy;
}

std::vector<XY> FromPoints(bool zeroInsert, const std::vector<TCurvePoint>& points, size_t count) {
    std::vector<XY> xy;
    for (size_t i = 0; i < count && i < points.size(); ++i) xy.push_back({R3(points[i].Conc), R3(points[i].Abs)});
    if (zeroInsert) xy.push_back({0.0, 0.0});
    return xy;
}

// Counts exactly equal doubles as one, so 1.0 and 1.0000001 are two concentrations.
size_t DistinctX(const std::vector<XY>& xy) {
    std::set<double> xs;
    for (const XY& p : xy) xs.insert(p.x);
    return xs.size();
}

// Each coefficient as a finite single, or the fault.
TCurveFit Finish(const std::vector<double>& k, std::optional<double> r) {
    TCurveFit fit;
    for (double v : k) {
        const float f = static_cast<float>(v);
        // A double such as 1e300 is finite but becomes infinite as a float, so it is rejected too.
        if (!std::isfinite(v) || !std::isfinite(f)) return TCurveFit{{}, {}, TCurveFault::NoFiniteResult};
        fit.K.push_back(f);
    }
    if (r) {
        if (!std::isfinite(*r)) return TCurveFit{{}, {}, TCurveFault::NoFiniteResult};
        // Rounding can push the correlation slightly past ±1, so it is clamped.
        fit.R = static_cast<float>(std::clamp(*r, -1.0, 1.0));
    }
    return fit;
}

TCurveFit LineThrough(const std::vector<XY>& xy) {
    const size_t n = xy.size();
    // The count includes the origin, so with zero insert a single standard is enough for a line.
    if (n < 2) return TCurveFit{{}, {}, TCurveFault::TooFewStandards};
    // At least two distinct x values guarantee sxx > 0 before the division below.
    if (DistinctX(xy) < 2) return TCurveFit{{}, {}, TCurveFault::SameConcentration};
    double mx = 0, my = 0;
    for (const XY& p : xy) {
        mx += p.x;
        my += p.y;
    }
    mx /= static_cast<double>(n);
    my /= static_cast<double>(n);
    double sxx = 0, sxy = 0, syy = 0;
    for (const XY& p : xy) {
        const double dx = p.x - mx, dy = p.y - my;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
    }
    // When every y is equal, r would divide by zero.
    if (syy == 0) return TCurveFit{{}, {}, TCurveFault::SameAbsorbance};
    // Example: (0,0), (1,2), (2,4) give mx = 1, my = 2, sxx = 2, sxy = 4, syy = 8, so K1 = 2, K0 =
    // 0 and r = 4/√16 = 1.
    const double k1 = sxy / sxx;
    const double k0 = my - k1 * mx;
    return Finish({k0, k1}, sxy / std::sqrt(sxx * syy));
}

// Least squares through orthogonal polynomials of u = (x − m) / s (Forsythe):
// p0 = 1, p1 = u − a1, p2 = (u − a2)·p1 − b2; then back to powers of x.
TCurveFit QuadraticThrough(const std::vector<XY>& xy) {
    const size_t n = xy.size();
    if (n < 3) return TCurveFit{{}, {}, TCurveFault::TooFewStandards};
    if (DistinctX(xy) < 3) return TCurveFit{{}, {}, TCurveFault::TooFewConcentrations};
    const double count = static_cast<double>(n);
    double m = 0;
    for (const XY& p : xy) m += p.x;
    m /= count;
    double s = 0;
    // s is the largest distance from the mean, which is positive when there are three distinct x
    // values, so u lies in [−1, 1].
    for (const XY& p : xy) s = std::max(s, std::abs(p.x - m));
    std::vector<double> u(n);
    for (size_t i = 0; i < n; ++i) u[i] = (xy[i].x - m) / s;

    double a1 = 0;
    for (double v : u) a1 += v;
    a1 /= count;
    double p1p1 = 0, up1p1 = 0;
    for (double v : u) {
        const double p1 = v - a1;
        p1p1 += p1 * p1;
        up1p1 += v * p1 * p1;
    }
    // The Forsythe recurrence: a2 = Σu·p1²/Σp1² and b2 = Σp1²/Σp0² make p2 orthogonal to p0 and
    // p1. Three distinct u values keep p1p1 and p2p2 non-zero.
    const double a2 = up1p1 / p1p1;
    const double b2 = p1p1 / count;
    double c0 = 0, yp1 = 0, yp2 = 0, p2p2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const double p1 = u[i] - a1;
        const double p2 = (u[i] - a2) * p1 - b2;
        c0 += xy[i].y;
        yp1 += xy[i].y * p1;
        yp2 += xy[i].y * p2;
        p2p2 += p2 * p2;
    }
    c0 /= count;
    // Because the p_k are orthogonal, each coefficient is an independent projection Σy·p_k /
    // Σp_k².
    const double c1 = yp1 / p1p1;
    const double c2 = yp2 / p2p2;
    // sst is taken about the mean c0 and sse about the fit; max(0, …) absorbs a tiny negative 1 −
    // sse/sst.
    double sst = 0, sse = 0;
    for (size_t i = 0; i < n; ++i) {
        const double p1 = u[i] - a1;
        const double p2 = (u[i] - a2) * p1 - b2;
        const double e = xy[i].y - (c0 + c1 * p1 + c2 * p2);
        sst += (xy[i].y - c0) * (xy[i].y - c0);
        sse += e * e;
    }
    if (sst == 0) return TCurveFit{{}, {}, TCurveFault::SameAbsorbance};
    // Powers of u.
    const double b0u = c0 - c1 * a1 + c2 * (a1 * a2 - b2);
    const double b1u = c1 - c2 * (a1 + a2);
    const double b2u = c2;
    // Powers of x: u = (x − m) / s.
    const double k2 = b2u / (s * s);
    const double k1 = b1u / s - 2.0 * b2u * m / (s * s);
    const double k0 = b0u - b1u * m / s + b2u * m * m / (s * s);
    return Finish({k0, k1, k2}, std::sqrt(std::max(0.0, 1.0 - sse / sst)));
}

// The range covers exactly the points the fit uses, including the origin under zero insert.
std::optional<TConcRange> RangeOf(const std::vector<XY>& xy) {
    if (xy.empty()) return std::nullopt;
    TConcRange r{xy.front().x, xy.front().x};
    for (const XY& p : xy) {
        r.Low = std::min(r.Low, p.x);
        r.High = std::max(r.High, p.x);
    }
    return r;
}

TConcValue Fault(TCurveFault f) { return TConcValue{std::nullopt, f}; }

TConcValue Finite(double c) {
    if (!std::isfinite(c)) return Fault(TCurveFault::NoFiniteResult);
    return TConcValue{c, TCurveFault::None};
}

}  // namespace

// Values outside the enumeration give an empty text, just as None does.
QString CurveFaultText(TCurveFault fault) {
    switch (fault) {
    case TCurveFault::None: return {};
    case TCurveFault::TooFewStandards:
        return QStringLiteral("Too few standards with a concentration: a straight line needs 2, a quadratic curve 3.");
    case TCurveFault::SameConcentration:
        return QStringLiteral("All standards have the same concentration: no curve can be fitted.");
    case TCurveFault::TooFewConcentrations:
        return QStringLiteral("A quadratic curve needs standards of at least 3 different concentrations.");
    case TCurveFault::SameAbsorbance:
        return QStringLiteral("All standards have the same absorbance: the curve has no slope.");
    case TCurveFault::NoFiniteResult: return QStringLiteral("The curve has no finite coefficients.");
    case TCurveFault::NoCurve: return QStringLiteral("NOT curve!");
    case TCurveFault::FlatCurve:
        return QStringLiteral("The curve has no slope (K1 = 0): no concentration can be read from it.");
    case TCurveFault::BeyondCurve:
        return QStringLiteral("The absorbance lies beyond the turning point of the curve: no concentration.");
    case TCurveFault::NoAbsorbance: return QStringLiteral("The absorbance has no value: no concentration.");
    case TCurveFault::NoFormulaValue: return QStringLiteral("The concentration formula has no value.");
    case TCurveFault::IncompleteStandards: return QStringLiteral("Please input Conc. or Abs data!");
    }
    return {};
}

QStringList TCurveFit::KTexts() const {
    QStringList texts;
    for (float k : K) texts << CoefficientText(k);
    return texts;
}

// Works on the shortest fixed text of the float, so the decision rests on the decimal the user
// sees rather than the binary value. For example, 9.9996f gives "9.9996"; the digits become
// "9999", the carry makes "10000", and the result is 10.000.
double R3(float value) {
    if (!std::isfinite(value)) return value;
    char buf[128];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    std::string text(buf, res.ptr);
    // The sign is removed and added back later, so halves round away from zero for negative values
    // too.
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) text.erase(0, 1);
    const size_t dot = text.find('.');
    std::string digits = dot == std::string::npos ? text : text.substr(0, dot);
    std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    // Only the fourth decimal decides: 0.12349f gives "0.12349", whose '4' rounds down.
    const bool roundUp = fraction.size() > 3 && fraction[3] >= '5';
    fraction.resize(3, '0');
    digits += fraction;  // thousandths as a whole number
    if (roundUp) {
        size_t i = digits.size();
        for (;;) {
            // A carry out of the top digit adds a leading '1'.
            if (i == 0) {
                digits.insert(digits.begin(), '1');
                break;
            }
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
                continue;
            }
            ++digits[i];
            break;
        }
    }
    const std::string rounded = (negative ? "-" : "") + digits.substr(0, digits.size() - 3) + "." +
                                digits.substr(digits.size() - 3);
    double out = 0;
    // The rebuilt text is only an optional '-', digits, '.' and three digits, which from_chars
    // reads whole.
    std::from_chars(rounded.data(), rounded.data() + rounded.size(), out);
    return out;
}

// The standards and table-point variants differ only in how the points are built.
TCurveFit FitStandardsLine(bool zeroInsert, const std::vector<TQuantResult>& standards, size_t count) {
    return LineThrough(FromStandards(zeroInsert, standards, count));
}

TCurveFit FitStandardsQuadratic(bool zeroInsert, const std::vector<TQuantResult>& standards, size_t count) {
    return QuadraticThrough(FromStandards(zeroInsert, standards, count));
}

TCurveFit FitPointsLine(bool zeroInsert, const std::vector<TCurvePoint>& points, size_t count) {
    return LineThrough(FromPoints(zeroInsert, points, count));
}

TCurveFit FitPointsQuadratic(bool zeroInsert, const std::vector<TCurvePoint>& points, size_t count) {
    return QuadraticThrough(FromPoints(zeroInsert, points, count));
}

std::optional<TConcRange> StandardsRange(bool zeroInsert, const std::vector<TQuantResult>& standards, size_t count) {
    return RangeOf(FromStandards(zeroInsert, standards, count));
}

QString CoefficientText(float k) { return QString::number(static_cast<double>(k), 'g', 15); }

// Example: " -1,5e3 " is trimmed, the comma becomes '.', and the result is −1500. "1.2.3", "e5",
// "1e" and "1x" give nothing.
std::optional<double> ParseNumber(const QString& text) {
    std::string s = text.trimmed().toStdString();
    if (s.empty()) return std::nullopt;
    size_t i = 0;
    if (s[i] == '+' || s[i] == '-') ++i;
    size_t digits = 0, separators = 0;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9') {
            ++digits;
        } else if (s[i] == '.' || s[i] == ',') {
            // The comma is rewritten in place because from_chars accepts only '.'.
            s[i] = '.';
            ++separators;
        } else {
            break;
        }
    }
    if (digits == 0 || separators > 1) return std::nullopt;
    if (i < s.size()) {
        if (s[i] != 'e' && s[i] != 'E') return std::nullopt;
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
        if (j == s.size()) return std::nullopt;
        for (; j < s.size(); ++j)
            if (s[j] < '0' || s[j] > '9') return std::nullopt;
    }
    // A leading '+' is skipped because from_chars does not accept it.
    const char* first = s.data() + (s[0] == '+' ? 1 : 0);
    double value = 0;
    const auto res = std::from_chars(first, s.data() + s.size(), value);
    // Out-of-range text such as "1e400" makes from_chars report an error, so it gives nothing.
    if (res.ec != std::errc() || res.ptr != s.data() + s.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString ShortestNumberText(double value) {
    char buf[64];
    // to_chars without a format picks the shorter of fixed and scientific, so 1e20 becomes
    // "1e+20".
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, static_cast<qsizetype>(res.ptr - buf));
}

QString SingleText(float value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, static_cast<qsizetype>(res.ptr - buf));
}

std::optional<std::vector<float>> ParseCoefficients(const QStringList& k) {
    std::vector<float> out;
    for (const QString& text : k) {
        const std::optional<double> v = ParseNumber(text);
        // A value like 1e39 is a finite double but infinite as a float, so the whole list is
        // rejected.
        if (!v || !std::isfinite(static_cast<float>(*v))) return std::nullopt;
        out.push_back(static_cast<float>(*v));
    }
    return out;
}

// Example: coefficients "1", "2", "3" at C = 2 give 1 + 4 + 12 = 17.
std::optional<double> CurveValue(const QStringList& k, double conc) {
    const auto ks = ParseCoefficients(k);
    if (!ks) return std::nullopt;
    double sum = 0, power = 1;
    for (float ki : *ks) {
        sum += static_cast<double>(ki) * power;
        power *= conc;
    }
    if (!std::isfinite(sum)) return std::nullopt;
    return sum;
}

// Example: K0 = 0.01, K1 = 0.5 and A = 0.51 give C = 1. A negative result is returned as it is,
// unlike the quadratic.
TConcValue CurveConcLine(const QStringList& k, double abs) {
    const auto ks = ParseCoefficients(k);
    if (!ks || ks->size() < 2) return Fault(TCurveFault::NoCurve);
    const double k0 = (*ks)[0], k1 = (*ks)[1];
    if (k1 == 0) return Fault(TCurveFault::FlatCurve);
    return Finite((abs - k0) / k1);
}

TConcValue CurveConcQuadratic(const QStringList& k, double abs, const std::optional<TConcRange>& range) {
    const auto ks = ParseCoefficients(k);
    if (!ks || ks->size() < 3) return Fault(TCurveFault::NoCurve);
    const double k0 = (*ks)[0], k1 = (*ks)[1], k2 = (*ks)[2];
    double c = 0;
    // With K2 = 0 the quadratic falls back to the line.
    if (k2 == 0) {
        if (k1 == 0) return Fault(TCurveFault::FlatCurve);
        c = (abs - k0) / k1;
    } else {
        // The discriminant of K2·C² + K1·C + (K0 − A) = 0.
        const double disc = k1 * k1 - 4.0 * k2 * (k0 - abs);
        if (!std::isfinite(disc)) return Fault(TCurveFault::NoFiniteResult);
        if (disc < 0) return Fault(TCurveFault::BeyondCurve);
        const double s = std::sqrt(disc);
        // The slope K1 + 2·K2·C is +s at one root and −s at the other.
        bool rising = true;
        // The slope at the midpoint of the range is K1 + 2·K2·(Low + High)/2; without a range, the
        // rising branch is used.
        if (range) rising = k1 + k2 * (range->Low + range->High) >= 0;
        // Each root in the form that does not cancel: (±s − K1) / (2·K2)
        // equals 2·(A − K0) / (K1 ± s).
        if (rising)
            c = k1 > 0 ? 2.0 * (abs - k0) / (k1 + s) : (s - k1) / (2.0 * k2);
        else
            c = k1 < 0 ? 2.0 * (abs - k0) / (k1 - s) : (-s - k1) / (2.0 * k2);
    }
    if (!std::isfinite(c)) return Fault(TCurveFault::NoFiniteResult);
    // Roots below zero become 0.
    return TConcValue{std::max(c, 0.0), TCurveFault::None};
}

TConcValue CurveConc(const QStringList& k, int power, double abs, const std::optional<TConcRange>& range) {
    // Any power other than 1 is inverted as a quadratic.
    return power == 1 ? CurveConcLine(k, abs) : CurveConcQuadratic(k, abs, range);
}

}  // namespace absorbix
