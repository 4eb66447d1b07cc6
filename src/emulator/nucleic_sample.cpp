/*
 * Computes the absorbance of a mixture of DNA, protein and turbidity. It interpolates two 13-point
 * spectra tabulated every 10 nm from 200 to 320 nm and adds them, scaled by concentration, to the
 * flat turbidity.
 */
#include "emulator/nucleic_sample.h"

#include <array>
#include <cmath>
#include <sstream>

namespace absorbix::sim {

namespace {

// 200, 210, ..., 320 nm.
constexpr double kFirstNm = 200.0;
constexpr double kStepNm = 10.0;
using Shape = std::array<double, 13>;

// Relative to A260: minimum at 230 nm (1 / 2.2), 280 nm at 1 / 1.8.
constexpr Shape kDna{1.60, 1.10, 0.70, 1.0 / 2.2, 0.60, 0.88, 1.00, 0.86, 1.0 / 1.8, 0.28, 0.08, 0.015, 0.0};
// Relative to A280: 260 nm at 0.57, the peptide band below 240 nm.
constexpr Shape kProtein{30.0, 20.0, 10.0, 5.70, 1.20, 0.45, 0.57, 0.85, 1.00, 0.60, 0.10, 0.02, 0.0};

double Interpolate(const Shape& s, double nm) {
    if (nm <= kFirstNm) return s.front();
    const double pos = (nm - kFirstNm) / kStepNm;
    // Truncation picks the table entry at or below nm. For example, 265 nm gives pos 6.5 and i 6,
    // so the DNA value lies halfway between 1.00 at 260 nm and 0.86 at 270 nm, giving 0.93.
    const size_t i = static_cast<size_t>(pos);
    // From 320 nm on, i reaches 12, so the last entry, 0, is returned.
    if (i + 1 >= s.size()) return s.back();
    const double f = pos - static_cast<double>(i);
    return s[i] + (s[i + 1] - s[i]) * f;
}

}  // namespace

double NucleicSample::DnaShape(double nm) { return Interpolate(kDna, nm); }
double NucleicSample::ProteinShape(double nm) { return Interpolate(kProtein, nm); }

std::string NucleicSample::name() const {
    std::ostringstream s;
    s.imbue(std::locale::classic());
    s << "dna:" << dna_ << ':' << protein_ << ':' << turbidity_;
    return s.str();
}

double NucleicSample::absorbance(double nm, double) const {
    return dna_ * kDnaA260PerUgMl * DnaShape(nm) + protein_ * kProteinA280PerUgMl * ProteinShape(nm) + turbidity_;
}

}  // namespace absorbix::sim
