#pragma once
// The result of one solution and absorbance formula in a quantitative
// analysis: its absorbance and its concentration (entered for a standard,
// computed for an unknown). Both are single precision, as stored in the data
// and method files. Either may be missing: a standard whose concentration is
// not entered yet, an unknown without a curve, a formula without a value.

#include <optional>

namespace absorbix {

struct TQuantResult {
    std::optional<float> Conc;
    std::optional<float> Abs;

    // Both values are there: the result can take part in a fit.
    bool Complete() const { return Conc.has_value() && Abs.has_value(); }

    bool operator==(const TQuantResult&) const = default;
};

}  // namespace absorbix
