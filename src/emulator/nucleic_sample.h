#pragma once
// "dna:DNA_UG_ML:PROTEIN_UG_ML:TURBIDITY": a nucleic-acid and protein
// mixture in the UV, for the DNA/protein mode.
//
// Double-stranded DNA: 0.020 absorbance units at 260 nm per ug/mL (one A260
// unit is 50 ug/mL), A260/A280 = 1.8 and A260/A230 = 2.2, with its minimum
// near 230 nm and nothing from 320 nm on. Protein: 1.0 at 280 nm per mg/mL,
// A260/A280 = 0.57 and strong peptide absorbance below 240 nm, nothing from
// 320 nm on. Turbidity: the same absorbance at every wavelength, which a
// 320 nm background correction with R = 1 removes exactly.
//
// Between the tabulated wavelengths (every 10 nm from 200 to 320 nm) the
// spectra are straight lines; below 200 nm they keep their 200 nm value.

#include "emulator/sample.h"

namespace absorbix::sim {

class NucleicSample : public Sample {
public:
    static constexpr double kDnaA260PerUgMl = 1.0 / 50.0;
    static constexpr double kProteinA280PerUgMl = 1.0 / 1000.0;

    NucleicSample(double dnaUgMl, double proteinUgMl, double turbidity = 0)
        : dna_(dnaUgMl), protein_(proteinUgMl), turbidity_(turbidity) {}
    std::string name() const override;
    double absorbance(double wavelengthNm, double seconds) const override;

    // The two spectra per unit (A260 = 1 for DNA, A280 = 1 for protein).
    static double DnaShape(double nm);
    static double ProteinShape(double nm);

private:
    double dna_;
    double protein_;
    double turbidity_;
};

}  // namespace absorbix::sim
