#pragma once
// The four measuring methods of a quantitative analysis and the absorbance
// formula each builds over the readings A (main wavelength W1), B (base
// wavelength W2) and C (base wavelength W3):
//   0 "Single Wavelength Method"               W1          "A "
//   1 "Double Wavelength Equal Absorb Method"  W1, W2      "A - B"
//   2 "Double Wavelength Coef Multi  Method"   W1, W2      "A - k * B"
//   3 "Three Wavelength Method"                W1, W2, W3  the reading at W1
//     minus the straight line through the readings at W2 and W3 taken at W1:
//     "A - (B + (C - B) * (W1 - W2) / (W3 - W2))"; any straight background
//     (flat or sloped) gives 0.
// Wavelengths appear in nanometres ("550", "550.5"), numbers with "." as the
// decimal point. A formula loaded from a file is used as it stands.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "modes/quant/quant_param.h"

namespace absorbix {

enum TQuantMethod : uint8_t {
    qmSingleWave = 0,
    qmDoubleWaveEqual = 1,
    qmDoubleWaveCoef = 2,
    qmThreeWave = 3,
};

// The caption of a method; empty for another number.
QString QuantMethodCaption(int method);
// The captions of the four methods, in number order.
QStringList QuantMethodCaptions();
// Wavelengths a method measures (1, 2, 2, 3); 0 for another number.
int QuantMethodWaveCount(int method);

// Why a method cannot be set up.
enum class TQuantMethodFault { None, UnknownMethod, WaveCount, SameWavelength, NoCoefficient };
QString QuantMethodFaultText(TQuantMethodFault fault);

// The absorbance formula of `method` for `waves` (tenths of nm; main
// first); `coefficient` for the coefficient method.
QString QuantAbsFormula(int method, const std::vector<int32_t>& waves, double coefficient = 1.0);

// Sets ExamMethod, Waves and AbsFormulaList of `p` for the method, as the
// parameter dialog's OK does; `p` is untouched on a fault. Two equal
// wavelengths are refused; the coefficient method needs its coefficient.
TQuantMethodFault SetQuantMethod(TQuantParam& p, int method, const std::vector<int32_t>& waves,
                                 std::optional<double> coefficient = std::nullopt);

}  // namespace absorbix
