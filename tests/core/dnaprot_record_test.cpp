// A DNA/protein page's table from its readings: values worked out by hand,
// blanks where there is no number, the background reading without a column.
#include <gtest/gtest.h>

#include <cmath>

#include "modes/dnaprot/dnaprot_method.h"
#include "modes/dnaprot/dnaprot_table.h"

using namespace absorbix;

namespace {

TExamPoint Reading(int wave, double absorbance, int cell) {
    TExamPoint p;
    p.X = static_cast<int16_t>(wave);
    p.Time = cell;
    p.Reference = 1000.0f;
    p.Ratio = static_cast<float>(std::pow(10.0, -absorbance));
    p.Sample = p.Reference * p.Ratio;
    return p;
}

TDNAProtRecord Page(bool correction, const std::vector<std::vector<double>>& samples) {
    TDNAProtRecord r;
    r.Param.ExamMethod = 0;
    r.Param.ConcUnit = 3;
    r.Param.ResultDecimal = 2;
    r.Param.WlRevise = correction;
    r.Param.Waves = DNAProtWaves(2300, 2600, correction);
    r.Param.Formulas = DNAProtFormulas(0, DNAProtPresetCoefficients(0), correction, "1");
    int cell = 1;
    for (const auto& s : samples) {
        for (size_t i = 0; i < s.size(); ++i) r.Points.push_back(Reading(r.Param.Waves[i], s[i], cell));
        ++cell;
    }
    return r;
}

TEST(DNAProtTable, RowsHoldTheRatioReadingsAndConcentrations) {
    // Method 0 at A = 0.5, B = 1.0: ratio 0.5, DNA 49.1 - 1.74 = 47.36,
    // protein 91.5 - 75.8 = 15.7; the corrected page reads 0.1 more
    // everywhere and 0.1 at 320 nm, which gives the same concentrations.
    const auto plain = DNAProtTable(Page(false, {{0.5, 1.0}}));
    const auto corrected = DNAProtTable(Page(true, {{0.6, 1.1, 0.1}}));
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0], (QStringList{"", "", "", "A1", "A2", "DNA", "Protein"}));
    EXPECT_EQ(plain[1], (QStringList{"NO.", "Index", "A1/A2", "230nm", "260nm", "ug/ml", "ug/ml"}));
    EXPECT_EQ(plain[2], (QStringList{"1", "1", "0.50", "0.50", "1.00", "47.36", "15.70"}));
    ASSERT_EQ(corrected.size(), 3u);
    EXPECT_EQ(corrected[1], plain[1]);
    EXPECT_EQ(corrected[2], (QStringList{"1", "1", "0.55", "0.60", "1.10", "47.36", "15.70"}));
}

TEST(DNAProtTable, MissingValuesAreBlankAndLargeOnesStayWhole) {
    // A2 reads 0: the ratio has no value. A sample cut short has no
    // formulas. A reading of 3 gives a DNA value above what a 32-bit
    // message of value x 100000 could carry.
    TDNAProtRecord r = Page(false, {{0.2, 0.0}, {0.0, 3.0}, {0.4}});
    r.Param.Formulas[1].Content = QStringLiteral("50000 * B");
    const auto rows = DNAProtTable(r);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[2][dcRatio], QString());
    EXPECT_EQ(rows[2][dcA2], QStringLiteral("0.00"));
    EXPECT_EQ(rows[3][dcDna], QStringLiteral("150000.00"));
    EXPECT_EQ(rows[4][dcA1], QStringLiteral("0.40"));
    for (int c : {dcRatio, dcA2, dcDna, dcProtein}) EXPECT_EQ(rows[4][c], QString()) << c;
    // A letter beyond the wavelengths never reads another sample's reading.
    r.Param.Formulas[2].Content = QStringLiteral("C + 1");
    EXPECT_FALSE(r.FormulaValue(0, 2).has_value());
}

}  // namespace
