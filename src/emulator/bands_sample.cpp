/*
 * Absorbance is a flat background plus four fixed Gaussian bands; time is ignored.
 */
#include "emulator/bands_sample.h"

#include <cmath>

namespace absorbix::sim {

double BandsSample::absorbance(double nm, double) const {
    double a = kBackground;
    for (const Band& b : kBands) {
        const double z = (nm - b.centreNm) / b.sigmaNm;
        // Bands more than 12 sigma away add nothing.
        if (std::abs(z) < 12.0) a += b.height * std::exp(-0.5 * z * z);
    }
    return a;
}

}  // namespace absorbix::sim
