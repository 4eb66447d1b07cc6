/*
 * Turns a method number into its caption, its wavelength count and the absorbance formula text.
 * SetQuantMethod checks a choice in a fixed order (known method, number of wavelengths, repeated
 * wavelength, missing coefficient) and writes into the parameters only when every check passes.
 * The formula text is built from the wavelengths and coefficient as given, with the numbers
 * written independently of the locale.
 */
#include "modes/quant/quant_methods.h"

#include <set>

#include "modes/quant/quant_math.h"

namespace absorbix {

namespace {

// Indexed by the TQuantMethod values 0 to 3; QuantMethodCaption keeps to those bounds.
const char* const kCaptions[] = {"Single Wavelength Method", "Double Wavelength Equal Absorb Method",
                                 "Double Wavelength Coef Multi  Method", "Three Wavelength Method"};

// "550" for 5500, "550.5" for 5505.
QString Nm(int32_t tenths) {
    // Whole nanometres have no decimal; anything else gets exactly one decimal.
    return tenths % 10 == 0 ? QString::number(tenths / 10) : QString::number(tenths / 10.0, 'f', 1);
}

}  // namespace

QString QuantMethodCaption(int method) {
    return method >= 0 && method < 4 ? QString::fromLatin1(kCaptions[method]) : QString();
}

QStringList QuantMethodCaptions() {
    QStringList c;
    for (const char* t : kCaptions) c << QString::fromLatin1(t);
    return c;
}

int QuantMethodWaveCount(int method) {
    switch (method) {
    case qmSingleWave: return 1;
    case qmDoubleWaveEqual:
    case qmDoubleWaveCoef: return 2;
    case qmThreeWave: return 3;
    default: return 0;
    }
}

QString QuantMethodFaultText(TQuantMethodFault fault) {
    switch (fault) {
    case TQuantMethodFault::None: return {};
    case TQuantMethodFault::UnknownMethod: return QStringLiteral("Unknown measuring method.");
    case TQuantMethodFault::WaveCount: return QStringLiteral("The method needs another number of wavelengths.");
    case TQuantMethodFault::SameWavelength: return QStringLiteral("Error,Same Wavelength!");
    case TQuantMethodFault::NoCoefficient: return QStringLiteral("Error,No Coefficient!");
    }
    return {};
}

QString QuantAbsFormula(int method, const std::vector<int32_t>& waves, double coefficient) {
    switch (method) {
    case qmSingleWave: return QStringLiteral("A ");
    case qmDoubleWaveEqual: return QStringLiteral("A - B");
    case qmDoubleWaveCoef: {
        const QString k = ShortestNumberText(coefficient);
        // A negative coefficient is put in parentheses: −0.5 gives "A - (-0.5) * B", while 0.5
        // gives "A - 0.5 * B".
        return QStringLiteral("A - ") + (coefficient < 0 ? QStringLiteral("(%1)").arg(k) : k) + QStringLiteral(" * B");
    }
    case qmThreeWave:
        // With fewer than three wavelengths the formula is empty.
        if (waves.size() < 3) return {};
        return QStringLiteral("A - (B + (C - B) * (%1 - %2) / (%3 - %2))").arg(Nm(waves[0]), Nm(waves[1]), Nm(waves[2]));
    default: return {};
    }
}

TQuantMethodFault SetQuantMethod(TQuantParam& p, int method, const std::vector<int32_t>& waves,
                                 std::optional<double> coefficient) {
    const int n = QuantMethodWaveCount(method);
    if (n == 0) return TQuantMethodFault::UnknownMethod;
    if (static_cast<int>(waves.size()) != n) return TQuantMethodFault::WaveCount;
    // The set is smaller than the list exactly when two wavelengths are equal, for example {5500,
    // 5500}.
    if (std::set<int32_t>(waves.begin(), waves.end()).size() != waves.size()) return TQuantMethodFault::SameWavelength;
    // Only method 2 needs a coefficient; the other methods get 1.0, which their formulas do not
    // use.
    if (method == qmDoubleWaveCoef && !coefficient) return TQuantMethodFault::NoCoefficient;
    p.ExamMethod = static_cast<uint8_t>(method);
    p.Waves = waves;
    // Any earlier formulas are dropped, leaving a single absorbance formula.
    p.AbsFormulaList = {TQuanFormula{QuantAbsFormula(method, waves, coefficient.value_or(1.0))}};
    return TQuantMethodFault::None;
}

}  // namespace absorbix
