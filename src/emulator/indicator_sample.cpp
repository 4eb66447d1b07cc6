/*
 * Mixes a 430 nm acid band and a 600 nm base band, both Gaussian, with the base fraction given by
 * pH and pKa, and works out where the two bands are equal.
 */
#include "emulator/indicator_sample.h"

#include <cmath>
#include <sstream>

namespace absorbix::sim {

namespace {

double Band(double nm, double centre, double sigma, double peak) {
    const double z = (nm - centre) / sigma;
    return peak * std::exp(-0.5 * z * z);
}

}  // namespace

std::string IndicatorSample::name() const {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << "indicator:" << ph_ << ':' << pka_;
    return s.str();
}

double IndicatorSample::AcidForm(double nm) { return Band(nm, kAcidCentreNm, kAcidSigmaNm, kAcidPeak); }
double IndicatorSample::BaseForm(double nm) { return Band(nm, kBaseCentreNm, kBaseSigmaNm, kBasePeak); }

double IndicatorSample::BaseFraction(double ph, double pka) {
    const double r = std::pow(10.0, ph - pka);
    // A huge pH minus pKa makes pow overflow to infinity; that case counts as all base form.
    return std::isfinite(r) ? r / (1.0 + r) : 1.0;
}

double IndicatorSample::IsosbesticNm() {
    // Equal sigmas: ln(pa) - (x - a)^2 / 2s^2 = ln(pb) - (x - b)^2 / 2s^2 is
    // linear in x.
    const double a = kAcidCentreNm, b = kBaseCentreNm, s2 = kAcidSigmaNm * kAcidSigmaNm;
    // With the constants shown this is about 510 nm, left of the 515 nm midpoint because the
    // taller base band must be matched closer to the acid band.
    return (b * b - a * a - 2.0 * s2 * std::log(kBasePeak / kAcidPeak)) / (2.0 * (b - a));
}

double IndicatorSample::absorbance(double nm, double) const {
    const double f = BaseFraction(ph_, pka_);
    return (1.0 - f) * AcidForm(nm) + f * BaseForm(nm);
}

}  // namespace absorbix::sim
