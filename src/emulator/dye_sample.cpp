/*
 * Computes a concentration-scaled Gaussian band on a linear background and names the sample in its
 * option form.
 */
#include "emulator/dye_sample.h"

#include <cmath>
#include <sstream>

namespace absorbix::sim {

std::string DyeSample::name() const {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << "dye:" << c_;
    // Background and slope are added only when either is non-zero, so a plain dye gives e.g.
    // "dye:0.5".
    if (background_ != 0 || slope_ != 0) s << ':' << background_ << ':' << slope_;
    return s.str();
}

double DyeSample::absorbance(double nm, double) const {
    const double z = (nm - kCentreNm) / kSigmaNm;
    return c_ * kPeakPerUnit * std::exp(-0.5 * z * z) + background_ + slope_ * (nm - 500.0) / 100.0;
}

}  // namespace absorbix::sim
