#pragma once
// "kinetic:A0:RATE" or "kinetic:A0:RATE:AEND": a reaction followed in its
// cell. The absorbance, the same at every wavelength, starts at A0 when the
// sample is placed and changes by RATE per second (a negative RATE falls,
// as NADH is used up at 340 nm). With AEND it approaches AEND in first
// order, starting with the slope RATE: A(t) = AEND + (A0 - AEND) e^(-k t)
// with k = RATE / (AEND - A0), so RATE must lead from A0 towards AEND.

#include <optional>

#include "emulator/sample.h"

namespace absorbix::sim {

class KineticSample : public Sample {
public:
    KineticSample(double a0, double ratePerSecond) : a0_(a0), rate_(ratePerSecond) {}
    // The first-order sample; nothing when RATE does not lead from A0
    // towards AEND.
    static std::shared_ptr<const KineticSample> Approaching(double a0, double ratePerSecond, double end);

    std::string name() const override;
    double absorbance(double wavelengthNm, double seconds) const override;

private:
    KineticSample(double a0, double ratePerSecond, double end) : a0_(a0), rate_(ratePerSecond), end_(end) {}

    double a0_;
    double rate_;
    std::optional<double> end_;
};

}  // namespace absorbix::sim
