#pragma once
// What sits in a cell of the emulated instrument. A sample is described by
// its decadic absorbance over wavelength; it may change with time since the
// run started (kinetics, titrations), so the interface takes both.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace absorbix::sim {

class Sample {
public:
    virtual ~Sample() = default;
    virtual std::string name() const = 0;
    // Decadic absorbance at `wavelengthNm`, `seconds` after the sample was
    // placed in its cell.
    virtual double absorbance(double wavelengthNm, double seconds) const = 0;
    // An opaque block lets no light through at all (not even stray light).
    virtual bool opaque() const { return false; }
};

using SampleFactory = std::function<std::shared_ptr<const Sample>()>;
// A kind with numbers: "kind:x:y" gives the factory {x, y}; nullptr when the
// numbers do not fit the kind.
using ParameterisedSampleFactory = std::function<std::shared_ptr<const Sample>(const std::vector<double>&)>;

// The sample of a name (lower case), or nullptr for an unknown name.
// Built in: "blank", "black", "holmium", "broadband", "bands", and with
// numbers ("." as the decimal point) "flat:A" (absorbance A everywhere),
// "dye:C" or "dye:C:B:S" (dye_sample.h), and "kinetic:A0:RATE" or
// "kinetic:A0:RATE:AEND" (kinetic_sample.h),
// "enzyme:A0:RATE:INHIBITION" (enzyme_sample.h) and
// "dna:DNA:PROTEIN:TURBIDITY" (nucleic_sample.h).
std::shared_ptr<const Sample> MakeSample(const std::string& name);
// Adds or replaces a kind with numbers.
void RegisterSampleKind(const std::string& kind, ParameterisedSampleFactory factory);
// Adds or replaces a named sample kind.
void RegisterSample(const std::string& name, SampleFactory factory);
std::vector<std::string> SampleNames();

// Nothing in the beam but the solvent: absorbance 0.
class BlankSample : public Sample {
public:
    std::string name() const override { return "blank"; }
    double absorbance(double, double) const override { return 0.0; }
};

// The black block used for dark readings.
class BlackSample : public Sample {
public:
    std::string name() const override { return "black"; }
    double absorbance(double, double) const override { return 12.0; }
    bool opaque() const override { return true; }
};

}  // namespace absorbix::sim
