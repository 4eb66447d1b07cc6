#pragma once
// The measuring methods of the acidity mode are those of the quantitative
// mode (one, two or three wavelengths) with the same absorbance formulas;
// the three-wavelength formula subtracts the straight background through
// the two base wavelengths, so any straight background gives 0. The record
// keeps one formula with an empty title. A formula loaded from a file is
// used as it stands.

#include <optional>
#include <vector>

#include "modes/acidity/acidity_param.h"
#include "modes/quant/quant_methods.h"

namespace absorbix {

// Sets ExamMethod, Waves and Formulas of `p` as the parameter dialog's OK
// does; `p` is untouched on a fault.
TQuantMethodFault SetAcidityMethod(TAcidityParam& p, int method, const std::vector<int32_t>& waves,
                                   std::optional<double> coefficient = std::nullopt);

}  // namespace absorbix
