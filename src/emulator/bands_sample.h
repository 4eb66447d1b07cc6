#pragma once
// Sharp synthetic bands at known wavelengths, for checking peak positions
// and heights.

#include <array>

#include "emulator/sample.h"

namespace absorbix::sim {

class BandsSample : public Sample {
public:
    struct Band {
        double centreNm;
        double sigmaNm;
        double height;  // absorbance at the centre, above the background
    };
    static constexpr std::array<Band, 4> kBands{{
        {260.0, 2.0, 0.80},
        {405.0, 1.5, 0.50},
        {546.0, 2.5, 1.20},
        {700.0, 3.0, 0.30},
    }};
    static constexpr double kBackground = 0.01;

    std::string name() const override { return "bands"; }
    double absorbance(double wavelengthNm, double seconds) const override;
};

}  // namespace absorbix::sim
