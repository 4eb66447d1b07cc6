#pragma once
// "flat:A": the same absorbance A at every wavelength (a neutral filter).

#include "emulator/sample.h"

namespace absorbix::sim {

class FlatSample : public Sample {
public:
    explicit FlatSample(double absorbance) : absorbance_(absorbance) {}
    std::string name() const override;
    double absorbance(double, double) const override { return absorbance_; }

private:
    double absorbance_;
};

}  // namespace absorbix::sim
