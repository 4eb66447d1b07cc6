/*
 * Fits and draws the acidity curve. FitAcidityCurve checks the pairs, builds the augmented
 * Vandermonde matrix, solves it by elimination with partial pivoting and back substitution, and
 * then checks that the polynomial reproduces every pair. At evaluates a fitted curve, and
 * AcidityCurvePoints samples it over a range for drawing. AcidityFitFaultText gives the message
 * for each refusal reason.
 */
#include "modes/acidity/acidity_fit.h"

#include <algorithm>
#include <cmath>

namespace absorbix {

std::optional<double> TAcidityCurve::At(double x) const {
    if (!ok() || Coefficients.empty()) return std::nullopt;
    double y = 0;
    // Horner's rule over coefficients from the highest power down: for 2x + 3 at x = 4, y goes 0,
    // then 2, then 11.
    for (double c : Coefficients) y = y * x + c;
    if (!std::isfinite(y)) return std::nullopt;
    return y;
}

TAcidityCurve FitAcidityCurve(const std::vector<TAcidityPair>& pairs) {
    TAcidityCurve curve;
    const size_t n = pairs.size();
    // An empty list returns the default curve, whose fault is NoPairs.
    if (n == 0) return curve;
    for (const TAcidityPair& p : pairs)
        if (!std::isfinite(p.first) || !std::isfinite(p.second)) {
            curve.Fault = TAcidityFitFault::NotANumber;
            return curve;
        }
    std::vector<double> xs;
    for (const TAcidityPair& p : pairs) xs.push_back(p.first);
    // Sorting a copy keeps the pairs' order for the matrix while putting equal acidities side by
    // side: 4, 7, 4 sorts to 4, 4, 7, and adjacent_find finds the repeat.
    std::sort(xs.begin(), xs.end());
    if (std::adjacent_find(xs.begin(), xs.end()) != xs.end()) {
        curve.Fault = TAcidityFitFault::RepeatedAcidity;
        return curve;
    }

    // Augmented system, n rows of n + 1 columns.
    std::vector<std::vector<double>> m(n, std::vector<double>(n + 1));
    for (size_t k = 0; k < n; ++k) {
        double power = 1.0;
        // Columns fill from the right, so row k reads x^(n-1) ... x, 1: for x = 2 and n = 3, that
        // is 4, 2, 1.
        for (size_t j = n; j-- > 0;) {
            m[k][j] = power;
            power *= pairs[k].first;
        }
        m[k][n] = pairs[k].second;
    }
    // Every failure after the first checks goes through here, so a refused curve never keeps
    // coefficients.
    auto refuse = [&curve] {
        curve.Fault = TAcidityFitFault::NotFinite;
        curve.Coefficients.clear();
        return curve;
    };
    // Powers of large acidities can overflow to infinity before elimination starts.
    for (const auto& row : m)
        for (double v : row)
            if (!std::isfinite(v)) return refuse();

    for (size_t i = 0; i < n; ++i) {
        // Partial pivoting takes the row with the largest magnitude in column i, which keeps the
        // elimination factors at 1 or below.
        size_t pivot = i;
        for (size_t r = i + 1; r < n; ++r)
            if (std::fabs(m[r][i]) > std::fabs(m[pivot][i])) pivot = r;
        if (m[pivot][i] == 0.0) return refuse();  // distinct acidities: only by overflow or underflow
        std::swap(m[i], m[pivot]);
        for (size_t r = i + 1; r < n; ++r) {
            const double f = m[r][i] / m[i][i];
            // A zero factor would leave the row unchanged, so its update is skipped.
            if (f == 0.0) continue;
            // Starting at column i is enough, because the columns to its left are already zero in
            // every row below i.
            for (size_t j = i; j <= n; ++j) m[r][j] -= f * m[i][j];
        }
    }
    std::vector<double> c(n);
    // Back substitution from the last row up, using the coefficients already found to its right.
    for (size_t i = n; i-- > 0;) {
        double s = m[i][n];
        for (size_t j = i + 1; j < n; ++j) s -= m[i][j] * c[j];
        c[i] = s / m[i][i];
        if (!std::isfinite(c[i])) return refuse();
    }
    curve.Coefficients = std::move(c);
    curve.Fault = TAcidityFitFault::None;

    // The curve must pass through its own pairs.
    double scale = 1.0;
    // The tolerance is relative to the largest |y| but never below 1e-6 absolute, because scale
    // starts at 1.
    for (const TAcidityPair& p : pairs) scale = std::max(scale, std::fabs(p.second));
    for (const TAcidityPair& p : pairs) {
        const std::optional<double> y = curve.At(p.first);
        // One missed pair, or a value At cannot give, refuses the whole curve.
        if (!y || std::fabs(*y - p.second) > 1e-6 * scale) return refuse();
    }
    return curve;
}

QString AcidityFitFaultText(TAcidityFitFault fault) {
    switch (fault) {
    case TAcidityFitFault::None: return {};
    case TAcidityFitFault::NoPairs: return QStringLiteral("There is no pair of acidity and value to draw a curve through.");
    case TAcidityFitFault::NotANumber: return QStringLiteral("An acidity or a value is not a number.");
    case TAcidityFitFault::RepeatedAcidity:
        return QStringLiteral("Two samples have the same acidity value, the curve cannot be drawn!");
    case TAcidityFitFault::NotFinite:
        return QStringLiteral("The curve through these points cannot be computed in finite numbers; use fewer points.");
    }
    // Reached only for a value outside the enumeration.
    return {};
}

std::vector<TAcidityPair> AcidityCurvePoints(const TAcidityCurve& curve, double xMin, double span, bool zeroInsert,
                                             double step) {
    std::vector<TAcidityPair> out;
    // Without a curve, with a step that is not positive (or is NaN), or with a range that is not
    // finite, nothing is drawn.
    if (!curve.ok() || !(step > 0) || !std::isfinite(xMin) || !std::isfinite(span)) return out;
    // The origin comes before the range points and takes no part in the fit.
    if (zeroInsert) out.emplace_back(0.0, 0.0);
    const double end = xMin + span;
    // Counted steps, so that rounding never adds or drops a point.
    if (span / step > 1e6) step = span / 1e6;
    // The 1e-9 keeps an exact ratio from gaining a point: span 1 and step 0.25 give count 4, so x
    // is 0, 0.25, 0.5 and 0.75. A span of zero or less gives no point.
    const long count = static_cast<long>(std::ceil(span / step - 1e-9));
    for (long i = 0; i < count; ++i) {
        const double x = xMin + static_cast<double>(i) * step;
        // Stops a point that rounding puts on or past the end.
        if (!(x < end)) break;
        if (const std::optional<double> y = curve.At(x)) out.emplace_back(x, *y);
    }
    return out;
}

}  // namespace absorbix
