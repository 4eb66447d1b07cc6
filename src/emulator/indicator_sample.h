#pragma once
// "indicator:PH:PKA": an acid/base indicator at pH PH whose acid form
// (HIn) absorbs in a band at 430 nm and whose base form (In-) absorbs in a
// band at 600 nm. With r = 10^(PH - PKA) the fraction of the base form is
// r / (1 + r) (Henderson-Hasselbalch), so
//   A(l) = (A_acid(l) + A_base(l) * r) / (1 + r).
// Both forms absorb equally at the isosbestic wavelength (IsosbesticNm),
// where the absorbance does not depend on the pH. The absorbance at 600 nm
// over a series of pH values is the titration-like sigmoid of the indicator.

#include "emulator/sample.h"

namespace absorbix::sim {

class IndicatorSample : public Sample {
public:
    static constexpr double kAcidCentreNm = 430.0;
    static constexpr double kAcidSigmaNm = 40.0;
    static constexpr double kAcidPeak = 0.6;
    static constexpr double kBaseCentreNm = 600.0;
    static constexpr double kBaseSigmaNm = 40.0;
    static constexpr double kBasePeak = 1.0;

    IndicatorSample(double ph, double pka) : ph_(ph), pka_(pka) {}
    std::string name() const override;
    double absorbance(double wavelengthNm, double seconds) const override;

    // Absorbance of the pure acid and base forms.
    static double AcidForm(double nm);
    static double BaseForm(double nm);
    // Fraction of the base form at pH `ph`.
    static double BaseFraction(double ph, double pka);
    // The wavelength between the bands where both forms absorb equally.
    static double IsosbesticNm();

private:
    double ph_;
    double pka_;
};

}  // namespace absorbix::sim
