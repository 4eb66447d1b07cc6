#pragma once
// The DNA/protein methods: their wavelengths and coefficients, and the three
// formulas a method gives (the ratio "A/B", nucleic acid, protein), as texts
// over the wavelength letters (A the first wavelength, B the second, C the
// 320 nm background reading with background correction).
//
//   0 "A230/A260"     230, 260 nm   DNA  Df2 * B - Df1 * A   Prot Pf1 * A - Pf2 * B
//   1 "A280/A260"     260, 280 nm   DNA  Df1 * A - Df2 * B   Prot Pf2 * B - Pf1 * A
//   2 "User-defined"  the method-0 form, so the dialog's labels (Df2 * A2 -
//                     Df1 * A1, Pf1 * A1 - Pf2 * A2) say what is computed.
//
// With background correction every A becomes "(A - R * C)" and every B
// "(B - R * C)"; the ratio is never corrected.
//
// Coefficients are numbers: a text that is not one is refused, and a number
// typed with a decimal comma is written with ".", so the formula evaluator
// reads what the user meant whatever the locale.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "modes/dnaprot/dnaprot_param.h"

namespace absorbix {

enum TDNAProtMethod { dmA230A260 = 0, dmA280A260 = 1, dmUserDefined = 2 };

// The background wavelength, tenths of a nanometre.
constexpr int32_t kBackgroundWave = 3200;

struct TDNAProtCoefficients {
    QString Df1, Df2, Pf1, Pf2;

    bool operator==(const TDNAProtCoefficients&) const = default;
};

// The preset coefficients of a method as the dialog shows them ("3.48",
// "49.1", "183.0", "75.8" for method 0); empty texts for the user-defined
// method.
TDNAProtCoefficients DNAProtPresetCoefficients(int method);
// The preset wavelengths A1, A2 in nm (190, 190 for the user-defined method).
std::pair<int, int> DNAProtPresetWaves(int method);

// The number a coefficient text stands for, written with "." (the text as
// typed when it already is); nothing when the text is no finite number.
std::optional<QString> CoefficientText(const QString& typed);

// "A/B", the nucleic-acid and the protein formula of a method. The
// coefficient texts and `r` are used as given (see CoefficientText).
std::vector<TDNAProtConcFormula> DNAProtFormulas(int method, const TDNAProtCoefficients& c, bool backgroundCorrection,
                                                 const QString& r);

// The dialog's two labels: "Conc DNA = 49.1* A2 - 3.48* A1" and
// "Conc Prot = 183.0* A1 - 75.8* A2" for method 0.
QStringList DNAProtFormulaLabels(int method, const TDNAProtCoefficients& c);

// The coefficients a method's nucleic-acid and protein formulas were made
// with (the texts DNAProtFormulas writes, corrected or not); nothing when
// the formulas have another form.
std::optional<TDNAProtCoefficients> DNAProtCoefficientsOf(int method, const std::vector<TDNAProtConcFormula>& formulas);

// The measuring wavelengths: A1 and A2 (tenths), then 3200 with correction.
std::vector<int32_t> DNAProtWaves(int a1Tenths, int a2Tenths, bool backgroundCorrection);

}  // namespace absorbix
