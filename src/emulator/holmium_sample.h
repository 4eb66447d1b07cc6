#pragma once
// A holmium oxide glass filter: a measured absorbance spectrum, 200-800 nm,
// built into the library. Between the measured points the absorbance is
// interpolated linearly; below 200 nm the glass keeps getting darker, above
// 800 nm it stays at its mean level near 800 nm.

#include <memory>
#include <string_view>
#include <vector>

#include "emulator/sample.h"

namespace absorbix::sim {

class HolmiumSample : public Sample {
public:
    // Parses a two-column csv text (wavelength_nm, absorbance); lines that
    // do not start with a number (comments, the column header) are skipped.
    explicit HolmiumSample(std::string_view csv);
    // The built-in spectrum, parsed once.
    static std::shared_ptr<const HolmiumSample> shared();

    std::string name() const override { return "holmium"; }
    double absorbance(double wavelengthNm, double seconds) const override;

    double firstNm() const { return nm_.empty() ? 0.0 : nm_.front(); }
    double lastNm() const { return nm_.empty() ? 0.0 : nm_.back(); }
    size_t pointCount() const { return nm_.size(); }

private:
    std::vector<double> nm_;  // ascending
    std::vector<double> abs_;
    double lowLevel_ = 0;     // mean absorbance at the short end
    double highLevel_ = 0;    // mean absorbance at the long end
};

}  // namespace absorbix::sim
