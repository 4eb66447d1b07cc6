/*
 * Returns 0.02 plus Gaussian bands at 280 and 520 nm, whatever the time; at 520 nm the first band
 * is negligible, giving about 0.87.
 */
#include "emulator/broadband_sample.h"

#include <cmath>

namespace absorbix::sim {

double BroadbandSample::absorbance(double nm, double) const {
    auto band = [nm](double centre, double sigma, double height) {
        const double z = (nm - centre) / sigma;
        return height * std::exp(-0.5 * z * z);
    };
    return 0.02 + band(280.0, 22.0, 0.55) + band(520.0, 45.0, 0.85);
}

}  // namespace absorbix::sim
