#pragma once
// "dye:C" or "dye:C:B:S": a dye whose one absorption band (Gaussian, centre
// 550 nm, width sigma 30 nm, absorbance 0.8 per unit of concentration at the
// centre) scales with the concentration C, on a background of B at 500 nm
// rising by S per 100 nm (both 0 when not given). Beer's law holds exactly,
// so a series of concentrations gives a straight calibration line.

#include "emulator/sample.h"

namespace absorbix::sim {

class DyeSample : public Sample {
public:
    static constexpr double kCentreNm = 550.0;
    static constexpr double kSigmaNm = 30.0;
    static constexpr double kPeakPerUnit = 0.8;

    DyeSample(double concentration, double background = 0, double slopePer100Nm = 0)
        : c_(concentration), background_(background), slope_(slopePer100Nm) {}
    std::string name() const override;
    double absorbance(double wavelengthNm, double seconds) const override;

private:
    double c_;
    double background_;
    double slope_;
};

}  // namespace absorbix::sim
