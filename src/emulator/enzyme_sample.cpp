/*
 * Builds enzyme-reaction samples only from finite numbers with a non-negative rate and an
 * inhibition in 0..1, prints their text form, and adds a time-growing Gaussian band at 410 nm to a
 * flat A0.
 */
#include "emulator/enzyme_sample.h"

#include <algorithm>
#include <cmath>
#include <locale>
#include <sstream>

namespace absorbix::sim {

std::shared_ptr<const EnzymeSample> EnzymeSample::Make(double a0, double ratePerSecond, double inhibition) {
    if (!std::isfinite(a0) || !std::isfinite(ratePerSecond) || !std::isfinite(inhibition)) return nullptr;
    if (ratePerSecond < 0 || inhibition < 0 || inhibition > 1) return nullptr;
    return std::shared_ptr<const EnzymeSample>(new EnzymeSample(a0, ratePerSecond, inhibition));
}

std::string EnzymeSample::name() const {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << "enzyme:" << a0_ << ':' << rate_ << ':' << inhibition_;
    return s.str();
}

double EnzymeSample::absorbance(double wavelengthNm, double seconds) const {
    const double d = (wavelengthNm - kBandNm) / kSigmaNm;
    // Negative ages count as zero, so the sample reads A0 everywhere until placed; for example
    // rate 0.01, inhibition 0.25 and 10 s add 0.01 x 0.75 x 10 = 0.075 at 410 nm.
    const double product = rate_ * (1.0 - inhibition_) * std::max(seconds, 0.0);
    return a0_ + product * std::exp(-0.5 * d * d);
}

}  // namespace absorbix::sim
