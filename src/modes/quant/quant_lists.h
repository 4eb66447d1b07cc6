#pragma once
// What a quantitative page holds besides its parameters: the readings and
// the results of the standards and of the unknowns, as measured (n readings
// per solution in wavelength order, the reading's Time holding its cell; one
// result per solution and absorbance formula). The data file stores the four
// lists, a method file the standards' two.

#include <cstdint>
#include <vector>

#include "modes/quant/quant_result.h"
#include "records/exam_point.h"

namespace absorbix {

// Which solutions: the run's mode (1 standards, 2 unknowns).
enum TQuantKind : uint8_t { qkStandard = 1, qkUnknown = 2 };

struct TQuantLists {
    TExamPointList StandardPoints;
    TExamPointList UnknownPoints;
    std::vector<TQuantResult> StandardResults;
    std::vector<TQuantResult> UnknownResults;

    TExamPointList& Points(TQuantKind kind) { return kind == qkUnknown ? UnknownPoints : StandardPoints; }
    const TExamPointList& Points(TQuantKind kind) const { return kind == qkUnknown ? UnknownPoints : StandardPoints; }
    std::vector<TQuantResult>& Results(TQuantKind kind) {
        return kind == qkUnknown ? UnknownResults : StandardResults;
    }
    const std::vector<TQuantResult>& Results(TQuantKind kind) const {
        return kind == qkUnknown ? UnknownResults : StandardResults;
    }

    bool operator==(const TQuantLists&) const = default;
};

}  // namespace absorbix
