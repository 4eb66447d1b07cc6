// The acidity page as table rows (grid, export): headers over the
// wavelengths, then per sample number, cell, pH (empty without one),
// formula value and readings with the page's decimals.
#include <gtest/gtest.h>

#include "modes/acidity/acidity_table.h"

using namespace absorbix;

namespace {

// Two samples at 430 and 600 nm, formula "A - B", 4 decimals; ratios 0.1,
// 0.2 and 0.3, 0.4: A = 1, B = -log10 0.2 = 0.69897, A - B = 0.30103;
// A = 0.52288, B = 0.39794, A - B = 0.12494. Only the first sample has a pH.
TEST(AcidityTable, ShowsEveryReadingAndLeavesAMissingPhEmpty) {
    TAcidityRecord r;
    r.Param.ResultDecimal = 4;
    r.Param.Waves = {4300, 6000};
    r.Param.Formulas = {TFormula{QString(), QStringLiteral("A - B")}};
    for (int i = 0; i < 4; ++i) {
        TExamPoint p;
        p.X = static_cast<int16_t>(r.Param.Waves[static_cast<size_t>(i % 2)]);
        p.Time = 3 + i / 2;
        p.Ratio = 0.1f * static_cast<float>(i + 1);
        r.Points.push_back(p);
    }
    r.Acidity = {4.5f};
    const std::vector<QStringList> rows = AcidityTable(r);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], QStringList({"NO.", "Index", "", "Abs", "WL(nm)", "B WL1(nm)"}));
    EXPECT_EQ(rows[1], QStringList({"", "", "PH", "", "430", "600"}));
    EXPECT_EQ(rows[2], QStringList({"1", "3", "4.5", "0.3010", "1.0000", "0.6990"}));
    EXPECT_EQ(rows[3], QStringList({"2", "4", "", "0.1249", "0.5229", "0.3979"}));
}

}  // namespace
