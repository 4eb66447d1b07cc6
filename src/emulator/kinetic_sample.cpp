/*
 * Builds and evaluates kinetic samples: a linear absorbance without an end value, otherwise a
 * first-order approach to it, with k recomputed on each call.
 */
#include "emulator/kinetic_sample.h"

#include <cmath>
#include <sstream>

namespace absorbix::sim {

std::shared_ptr<const KineticSample> KineticSample::Approaching(double a0, double ratePerSecond, double end) {
    const double k = ratePerSecond / (end - a0);
    // A0 0.5, RATE 0.01 and AEND 1 give k 0.02. AEND equal to A0 makes k infinite or NaN, and a
    // RATE leading away from AEND makes it negative, so all of these give nothing.
    if (!std::isfinite(k) || k <= 0) return nullptr;
    return std::shared_ptr<const KineticSample>(new KineticSample(a0, ratePerSecond, end));
}

std::string KineticSample::name() const {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << "kinetic:" << a0_ << ':' << rate_;
    if (end_) s << ':' << *end_;
    return s.str();
}

double KineticSample::absorbance(double, double seconds) const {
    if (!end_) return a0_ + rate_ * seconds;
    const double k = rate_ / (*end_ - a0_);
    return *end_ + (a0_ - *end_) * std::exp(-k * seconds);
}

}  // namespace absorbix::sim
