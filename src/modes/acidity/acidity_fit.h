#pragma once
// The acidity curve: the polynomial of degree n - 1 through n pairs
// (acidity x, formula value y), so the curve passes through every measured
// pair. The coefficients solve the Vandermonde system (row k: x_k^(n-1) ..
// x_k^0 | y_k) by Gaussian elimination with partial pivoting, so an acidity
// of 0 anywhere in the list is an ordinary value.
//
// A curve is refused, with a reason, when two pairs share an acidity (no
// polynomial passes through both), when a coefficient is not a finite
// number, or when the polynomial found misses one of its own pairs (the
// system is too ill-conditioned for double precision, e.g. many pairs at
// large acidities). No curve is ever drawn from numbers that are not finite.

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace absorbix {

using TAcidityPair = std::pair<double, double>;  // (acidity, formula value)

enum class TAcidityFitFault { None, NoPairs, NotANumber, RepeatedAcidity, NotFinite };

struct TAcidityCurve {
    TAcidityFitFault Fault = TAcidityFitFault::NoPairs;
    // Coefficients from the highest power down: y = c0 x^(n-1) + ... + c(n-1).
    std::vector<double> Coefficients;

    bool ok() const { return Fault == TAcidityFitFault::None; }
    // Value at x (Horner); nothing without a curve or when not finite.
    std::optional<double> At(double x) const;
};

TAcidityCurve FitAcidityCurve(const std::vector<TAcidityPair>& pairs);

// The message shown for a refused curve (English; the language file keeps
// the Chinese text of the repeated-acidity case).
QString AcidityFitFaultText(TAcidityFitFault fault);

// The points of the drawn line: from xMin while x < xMin + span, in steps
// of `step`, each (x, curve(x)); with `zeroInsert` the origin comes first
// (drawn only, not fitted). Points whose value is not finite are left out.
std::vector<TAcidityPair> AcidityCurvePoints(const TAcidityCurve& curve, double xMin, double span, bool zeroInsert,
                                             double step = 0.001);

}  // namespace absorbix
