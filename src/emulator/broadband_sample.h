#pragma once
// A smooth synthetic sample: two broad Gaussian absorption bands on a small
// flat background, like a dye solution.

#include "emulator/sample.h"

namespace absorbix::sim {

class BroadbandSample : public Sample {
public:
    std::string name() const override { return "broadband"; }
    double absorbance(double wavelengthNm, double seconds) const override;
};

}  // namespace absorbix::sim
