// The DNA/protein methods' formula sets, with and without the 320 nm
// background correction, against values worked out by hand, and the
// coefficient texts the dialog accepts.
#include <gtest/gtest.h>

#include <cmath>

#include "modes/dnaprot/dnaprot_method.h"
#include "modes/fixed_wave/wave_formula.h"

using namespace absorbix;

namespace {

// One hand-worked case. a, b and c are what the formulas read as letters A, B and C; ratio, dna
// and protein are the three expected results in formula order.
struct FormulaCase {
    const char* name;
    int method;
    TDNAProtCoefficients coefficients;
    bool correction;
    QString r;
    double a, b, c;  // readings at A1, A2 and 320 nm
    double ratio, dna, protein;
};

class DNAProtFormulaTest : public ::testing::TestWithParam<FormulaCase> {};

TEST_P(DNAProtFormulaTest, GiveTheHandComputedValues) {
    const FormulaCase& k = GetParam();
    const auto formulas = DNAProtFormulas(k.method, k.coefficients, k.correction, k.r);
    ASSERT_EQ(formulas.size(), 3u);
    const double readings[] = {k.a, k.b, k.c};
    // C exists only with correction; without it a formula naming C gets no value and the ASSERT
    // below fails.
    const int letters = k.correction ? 3 : 2;
    auto value = [&](int i) {
        // The callback maps letter index 0 to A, 1 to B and 2 to C.
        return EvaluateFormula(formulas[static_cast<size_t>(i)].Content, [&](int letter) -> std::optional<double> {
            if (letter >= letters) return std::nullopt;
            return readings[letter];
        });
    };
    // All three must have a value before the dereferences below; on failure the DNA formula's text
    // is printed.
    ASSERT_TRUE(value(0) && value(1) && value(2)) << formulas[1].Content.toStdString();
    // Method 1 plain: A = 1.0 and B = 0.5 give ratio 2.0, DNA 62.9 - 18.0 = 44.9 and protein 776 -
    // 757.3 = 18.7. The half-R case reads 1.1, 0.6 and 0.2, and subtracting 0.5 x 0.2 gives back
    // 1.0 and 0.5.
    EXPECT_NEAR(*value(0), k.ratio, 1e-9);
    // Coefficients {0, 50, 1, 2} give DNA 50 x 0.8 - 0 x 0.3 = 40 and protein 0.3 - 2 x 0.8 =
    // -1.3. With R = 2 and C = 0.1, the readings 0.5 and 1.0 each lose 0.2 and give the same
    // values.
    EXPECT_NEAR(*value(1), k.dna, 1e-9);
    EXPECT_NEAR(*value(2), k.protein, 1e-9);
}

// Method 0: DNA 49.1 B - 3.48 A, protein 183.0 A - 75.8 B; method 1: DNA
// 62.9 A - 36.0 B, protein 1552 B - 757.3 A. With correction the same
// values come from readings raised by R x C, the ratio from the raw ones.
INSTANTIATE_TEST_SUITE_P(
    Methods, DNAProtFormulaTest,
    ::testing::Values(
        FormulaCase{"A230A260", 0, DNAProtPresetCoefficients(0), false, "1", 0.5, 1.0, 0, 0.5, 47.36, 15.7},
        FormulaCase{"A230A260Corrected", 0, DNAProtPresetCoefficients(0), true, "1", 0.6, 1.1, 0.1, 0.6 / 1.1, 47.36,
                    15.7},
        FormulaCase{"A280A260", 1, DNAProtPresetCoefficients(1), false, "1", 1.0, 0.5, 0, 2.0, 44.9, 18.7},
        FormulaCase{"A280A260CorrectedHalf", 1, DNAProtPresetCoefficients(1), true, "0.5", 1.1, 0.6, 0.2, 1.1 / 0.6,
                    44.9, 18.7},
        FormulaCase{"UserDefined", 2, {"0", "50", "1", "2"}, false, "1", 0.3, 0.8, 0, 0.375, 40.0, -1.3},
        FormulaCase{"UserDefinedCorrected", 2, {"0", "50", "1", "2"}, true, "2", 0.5, 1.0, 0.1, 0.5, 40.0, -1.3}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares exact texts, spaces included: the first coefficient is followed by " * " and the second
// by "* " before its letter.
TEST(DNAProtFormulas, TextsAndLabelsAreSpacedAsOlderFilesHoldThem) {
    const auto m0 = DNAProtFormulas(0, DNAProtPresetCoefficients(0), false, "1");
    EXPECT_EQ(m0[0].Content, QStringLiteral("A/B"));
    EXPECT_EQ(m0[1].Content, QStringLiteral("49.1 * B - 3.48* A"));
    EXPECT_EQ(m0[2].Content, QStringLiteral("183.0 * A - 75.8* B"));
    const auto m1 = DNAProtFormulas(1, DNAProtPresetCoefficients(1), true, "1");
    EXPECT_EQ(m1[0].Content, QStringLiteral("A/B"));
    // With correction each letter becomes "(X - R * C)", with R inserted as text, here "1".
    EXPECT_EQ(m1[1].Content, QStringLiteral("62.9 * (A - 1 * C) - 36.0* (B - 1 * C)"));
    EXPECT_EQ(m1[2].Content, QStringLiteral("1552 * (B - 1 * C) - 757.3* (A - 1 * C)"));
    // The labels name letters A and B as A1 and A2 and hold only the two concentrations, not the
    // ratio.
    EXPECT_EQ(DNAProtFormulaLabels(0, DNAProtPresetCoefficients(0)),
              (QStringList{"Conc DNA = 49.1* A2 - 3.48* A1", "Conc Prot = 183.0* A1 - 75.8* A2"}));
    EXPECT_EQ(DNAProtFormulaLabels(1, DNAProtPresetCoefficients(1)),
              (QStringList{"Conc DNA = 62.9* A1 - 36.0* A2", "Conc Prot = 1552* A2 - 757.3* A1"}));
    // The user-defined method computes what its labels say.
    const TDNAProtCoefficients u{"1", "2", "3", "4"};
    // Coefficient order is DNA's A1 and A2 factors, then protein's A1 and A2, so {1, 2, 3, 4}
    // gives DNA 2 A2 - 1 A1 and protein 3 A1 - 4 A2.
    EXPECT_EQ(DNAProtFormulaLabels(2, u), (QStringList{"Conc DNA = 2* A2 - 1* A1", "Conc Prot = 3* A1 - 4* A2"}));
    EXPECT_EQ(DNAProtFormulas(2, u, false, "1")[1].Content, QStringLiteral("2 * B - 1* A"));
}

// The dialog shows the coefficients a page's formulas were made with.
TEST(DNAProtFormulas, CoefficientsAreReadBackFromTheTexts) {
    // Each method, with and without correction and with an R other than 1, must give back the
    // typed texts unchanged, such as "2" and not "2.0".
    const TDNAProtCoefficients typed{"1.5", "2", "33", "0.25"};
    for (int method : {0, 1, 2})
        for (bool correction : {false, true})
            EXPECT_EQ(DNAProtCoefficientsOf(method, DNAProtFormulas(method, typed, correction, "0.5")), typed)
                << method << correction;
    // Texts without the exact spacing, or a set holding only one formula, give no coefficients.
    EXPECT_FALSE(DNAProtCoefficientsOf(0, {{"A/B"}, {"49.1*B-3.48*A"}, {"183*A-75.8*B"}}).has_value());
    EXPECT_FALSE(DNAProtCoefficientsOf(0, {{"A/B"}}).has_value());
}

TEST(DNAProtFormulas, PresetsAndWaves) {
    // Preset waves are in whole nanometres, while DNAProtWaves takes and returns tenths.
    EXPECT_EQ(DNAProtPresetWaves(0), std::make_pair(230, 260));
    EXPECT_EQ(DNAProtPresetWaves(1), std::make_pair(260, 280));
    // Method 2 has no preset: 190 for both waves and empty coefficient texts.
    EXPECT_EQ(DNAProtPresetWaves(2), std::make_pair(190, 190));
    EXPECT_EQ(DNAProtPresetCoefficients(2), TDNAProtCoefficients{});
    // Correction appends 3200 as the third wavelength; without it only the two are kept.
    EXPECT_EQ(DNAProtWaves(2300, 2600, true), (std::vector<int32_t>{2300, 2600, 3200}));
    EXPECT_EQ(DNAProtWaves(2600, 2800, false), (std::vector<int32_t>{2600, 2800}));
}

TEST(DNAProtCoefficients, OnlyNumbersAreTakenAndWrittenWithAPoint) {
    const struct {
        const char* typed;
        std::optional<QString> text;
    } cases[] = {
        {"3.48", QStringLiteral("3.48")}, {" 75.8 ", QStringLiteral("75.8")}, {"1,5", QStringLiteral("1.5")},
        {"-2", QStringLiteral("-2")},     {"1e3", QStringLiteral("1e3")},     {"", std::nullopt},
        {"abc", std::nullopt},            {"1.2.3", std::nullopt},            {"2*A", std::nullopt},
        {"inf", std::nullopt},            {"nan", std::nullopt},              {"1,000.5", std::nullopt},
    };
    // Spaces are trimmed and a comma is taken as the point. Empty or non-numeric text, inf, nan, a
    // second point and a comma used as a thousands separator all give nullopt.
    for (const auto& c : cases) EXPECT_EQ(CoefficientText(QString::fromLatin1(c.typed)), c.text) << c.typed;
}

}  // namespace
