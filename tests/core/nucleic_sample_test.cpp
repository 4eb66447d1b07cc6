// The emulator's nucleic-acid/protein sample against the published rules it
// stands for: 50 ug/mL of double-stranded DNA per A260 unit, A260/A280 of
// 1.8 for pure DNA and 0.57 for protein, DNA's minimum near 230 nm, no
// absorbance of either at 320 nm, turbidity the same everywhere.
#include <gtest/gtest.h>

#include "emulator/nucleic_sample.h"
#include "emulator/sample.h"

namespace absorbix::sim {
namespace {

TEST(NucleicSample, FollowsThePublishedRatios) {
    const NucleicSample dna(50, 0);
    EXPECT_NEAR(dna.absorbance(260, 0), 1.0, 1e-12);
    EXPECT_NEAR(dna.absorbance(260, 0) / dna.absorbance(280, 0), 1.8, 1e-9);
    EXPECT_NEAR(dna.absorbance(260, 0) / dna.absorbance(230, 0), 2.2, 1e-9);
    EXPECT_LT(dna.absorbance(230, 0), dna.absorbance(220, 0));
    EXPECT_LT(dna.absorbance(230, 0), dna.absorbance(240, 0));
    EXPECT_EQ(dna.absorbance(320, 0), 0.0);

    const NucleicSample protein(0, 1000);
    EXPECT_NEAR(protein.absorbance(280, 0), 1.0, 1e-12);
    EXPECT_NEAR(protein.absorbance(260, 0) / protein.absorbance(280, 0), 0.57, 1e-9);
    EXPECT_EQ(protein.absorbance(320, 0), 0.0);

    // Mixtures add up; turbidity lifts every wavelength alike.
    const NucleicSample mix(25, 500, 0.15);
    for (double nm : {230.0, 255.0, 260.0, 280.0, 320.0, 400.0})
        EXPECT_NEAR(mix.absorbance(nm, 0), 0.5 * dna.absorbance(nm, 0) + 0.5 * protein.absorbance(nm, 0) + 0.15, 1e-12)
            << nm;
    // Halfway between tabulated wavelengths: halfway between their values.
    EXPECT_NEAR(dna.absorbance(255, 0), (dna.absorbance(250, 0) + dna.absorbance(260, 0)) / 2, 1e-12);
}

TEST(NucleicSample, TheSampleTextIsChecked) {
    const auto s = MakeSample("dna:50:200:0.1");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), "dna:50:200:0.1");
    EXPECT_NEAR(s->absorbance(320, 0), 0.1, 1e-12);
    for (const char* bad : {"dna:50", "dna:50:200", "dna:-1:0:0", "dna:1:-2:0", "dna:a:0:0", "dna:1:2:3:4"})
        EXPECT_EQ(MakeSample(bad), nullptr) << bad;
}

}  // namespace
}  // namespace absorbix::sim
