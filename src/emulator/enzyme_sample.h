#pragma once
// "enzyme:A0:RATE:INHIBITION": an enzyme reaction in its cell for the
// inhibition test of pesticide residues. The enzyme turns its substrate into
// a yellow product with its band at 410 nm; a pesticide in the sample slows
// it down. The absorbance at 410 nm starts at A0 when the sample is placed
// and rises by RATE x (1 - INHIBITION) per second; away from 410 nm the
// product's share falls off as a Gaussian band (sigma 40 nm) while A0, the
// buffer and substrate, stays flat:
//   A(wl, t) = A0 + RATE (1 - INHIBITION) t exp(-(wl - 410)^2 / (2 sigma^2))
// A blank (INHIBITION 0) and samples read at the same times after placing
// give ((dB - dS) / dB) = INHIBITION, the inhibition rate of each sample.
// INHIBITION must lie in 0 ... 1 and RATE must not be negative.

#include <memory>

#include "emulator/sample.h"

namespace absorbix::sim {

class EnzymeSample : public Sample {
public:
    static constexpr double kBandNm = 410.0;
    static constexpr double kSigmaNm = 40.0;

    // Nothing when the numbers do not describe a reaction.
    static std::shared_ptr<const EnzymeSample> Make(double a0, double ratePerSecond, double inhibition);

    std::string name() const override;
    double absorbance(double wavelengthNm, double seconds) const override;

private:
    EnzymeSample(double a0, double rate, double inhibition) : a0_(a0), rate_(rate), inhibition_(inhibition) {}

    double a0_;
    double rate_;
    double inhibition_;
};

}  // namespace absorbix::sim
