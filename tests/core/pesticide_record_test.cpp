// Inhibition rates and the page table of the pesticide mode against hand
// computed values: each sample paired with itself by row, the blank in
// force for every cycle, missing values and the averages row.
#include <gtest/gtest.h>

#include <cmath>

#include "modes/pesticide/pesticide_record.h"
#include "modes/pesticide/pesticide_table.h"

using namespace absorbix;

namespace {

TExamPoint Reading(int cell, double absorbance) {
    TExamPoint p;
    p.X = 4100;
    p.Time = cell;
    p.Reference = 1000.0f;
    p.Ratio = static_cast<float>(std::pow(10.0, -absorbance));
    p.Sample = 1000.0f * p.Ratio;
    return p;
}

// A page of `cells` whose cycles are given as start and end absorbances per
// position.
TPesticideRecord PageOf(std::vector<int32_t> cells,
                        const std::vector<std::pair<std::vector<double>, std::vector<double>>>& cycles) {
    TPesticideRecord r;
    r.Param.SampleCells = cells;
    r.Param.ResultDecimal = 2;
    for (const auto& [start, end] : cycles) {
        for (size_t j = 0; j < start.size(); ++j) r.Points.push_back(Reading(cells[j], start[j]));
        for (size_t j = 0; j < end.size(); ++j) r.Points.push_back(Reading(cells[j], end[j]));
    }
    return r;
}

TEST(PesticideRate, InhibitionInPercent) {
    const struct {
        double b0, b1, s0, s1;
        std::optional<double> percent;
    } cases[] = {
        {0.200, 0.500, 0.200, 0.350, 50.0},       // half the blank's change
        {0.200, 0.500, 0.100, 0.500, -100.0 / 3},  // changes more than the blank
        {0.200, 0.500, 0.300, 0.300, 100.0},      // does not change
        {0.200, 0.500, 0.250, 0.550, 0.0},        // changes as the blank
        {0.300, 0.300, 0.200, 0.350, std::nullopt},  // the blank did not change
        {0.200, 0.500, NAN, 0.350, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<double> r = InhibitionPercent(c.b0, c.b1, c.s0, c.s1);
        ASSERT_EQ(r.has_value(), c.percent.has_value()) << c.s0 << " " << c.s1;
        if (r) EXPECT_NEAR(*r, *c.percent, 1e-9);
    }
}

// Three positions, three cycles: the first measures a blank in cell 1, the
// second reuses it ("Sample"), the third measures a new blank that its own
// samples use.
TEST(PesticideRecordRows, EachSampleIsPairedWithItselfAndTheBlankOfItsCycle) {
    TPesticideRecord r = PageOf({1, 2, 3}, {{{0.20, 0.30, 0.25}, {0.50, 0.45, 0.55}},
                                            {{0.10, 0.40, 0.20}, {0.25, 0.70, 0.35}},
                                            {{0.20, 0.30, 0.10}, {0.60, 0.50, 0.30}}});
    r.CycleHasBlank = {true, false, true};
    const std::vector<TPesticideRow> rows = r.Rows();
    ASSERT_EQ(rows.size(), 9u);
    const struct {
        int cell;
        bool blank;
        double start, end;
        std::optional<double> rate;
    } expected[] = {
        {1, true, 0.20, 0.50, std::nullopt},
        {2, false, 0.30, 0.45, 50.0},                 // (0.3 - 0.15) / 0.3
        {3, false, 0.25, 0.55, 0.0},                  // (0.3 - 0.3) / 0.3
        {1, false, 0.10, 0.25, 50.0},                 // cycle 1: the blank of cycle 0
        {2, false, 0.40, 0.70, 0.0},
        {3, false, 0.20, 0.35, 50.0},
        {1, true, 0.20, 0.60, std::nullopt},
        {2, false, 0.30, 0.50, 50.0},                 // (0.4 - 0.2) / 0.4
        {3, false, 0.10, 0.30, 50.0},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& e = expected[i];
        EXPECT_EQ(rows[i].Cell, e.cell) << i;
        EXPECT_EQ(rows[i].Blank, e.blank) << i;
        ASSERT_TRUE(rows[i].Start && rows[i].End) << i;
        EXPECT_NEAR(*rows[i].Start, e.start, 1e-6) << i;
        EXPECT_NEAR(*rows[i].End, e.end, 1e-6) << i;
        ASSERT_EQ(rows[i].RatePercent.has_value(), e.rate.has_value()) << i;
        if (e.rate) EXPECT_NEAR(*rows[i].RatePercent, *e.rate, 1e-4) << i;
    }
}

// A model with one position measures the blank in the first cycle and a
// sample in each later one; a loaded page (no blank flags) is read so too.
TEST(PesticideRecordRows, OnePositionPagesTakeTheFirstCycleAsTheBlank) {
    const TPesticideRecord r = PageOf({2}, {{{0.2}, {0.6}}, {{0.3}, {0.4}}, {{0.1}, {0.4}}});
    const std::vector<TPesticideRow> rows = r.Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_TRUE(rows[0].Blank);
    ASSERT_TRUE(rows[1].RatePercent && rows[2].RatePercent);
    EXPECT_NEAR(*rows[1].RatePercent, 75.0, 1e-4);  // (0.4 - 0.1) / 0.4
    EXPECT_NEAR(*rows[2].RatePercent, 25.0, 1e-4);  // (0.4 - 0.3) / 0.4
}

TEST(PesticideRecordRows, CountsCyclesAndWhetherTheyAreWhole) {
    TPesticideRecord r = PageOf({1, 2}, {{{0.2, 0.3}, {0.5, 0.4}}});
    EXPECT_EQ(r.CycleCount(), 1);
    EXPECT_TRUE(r.WholeCycles());
    r.Points.push_back(Reading(1, 0.2));
    EXPECT_EQ(r.CycleCount(), 2);
    EXPECT_FALSE(r.WholeCycles());
    EXPECT_TRUE(TPesticideRecord{}.WholeCycles());
}

// The table: header, rates in percent with the page's decimals, "Blank",
// "---" for a blank without change, empty end and rate cells while the
// cycle's end phase is outstanding, and the averages row.
TEST(PesticideTableText, RowsAsTheWindowShowsThem) {
    TPesticideRecord r = PageOf({1, 2, 3}, {{{0.20, 0.30, 0.25}, {0.50, 0.45, 0.40}}});
    r.AddAverage();
    r.Points.push_back(Reading(1, 0.3));  // the next cycle's start phase begins
    const std::vector<QStringList> t = PesticideTable(r);
    ASSERT_EQ(t.size(), 6u);
    EXPECT_EQ(t[0], (QStringList{"NO.", "Index", "Zero(Abs)", "3 minutes(Abs)", "R%"}));
    EXPECT_EQ(t[1], (QStringList{"1", "1", "0.20", "0.50", "Blank"}));
    EXPECT_EQ(t[2], (QStringList{"2", "2", "0.30", "0.45", "50.00"}));
    EXPECT_EQ(t[3], (QStringList{"3", "3", "0.25", "0.40", "50.00"}));
    // Means of (0.20, 0.30, 0.25), (0.50, 0.45, 0.40) and (50, 50).
    EXPECT_EQ(t[4], (QStringList{"Avg", "", "0.25", "0.45", "50.00"}));
    EXPECT_EQ(t[5], (QStringList{"4", "1", "0.30", "", ""}));

    const TPesticideRecord still = PageOf({1, 2}, {{{0.30, 0.20}, {0.30, 0.35}}});
    const std::vector<QStringList> s = PesticideTable(still);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[2], (QStringList{"2", "2", "0.20", "0.35", "---"}));
}

// Shown as transmittance the start and end columns and their averages are
// 100 x 10^-A (the averages means of the shown values); the rates stay.
TEST(PesticideTableText, TransmittanceShowsTheReadingsNotTheRatesOtherwise) {
    TPesticideRecord r = PageOf({1, 2}, {{{0.0, 0.0}, {0.30103, 0.150515}}});
    r.AddAverage();
    const std::vector<QStringList> t = PesticideTable(r, {}, true);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0], (QStringList{"NO.", "Index", "Zero(T%)", "3 minutes(T%)", "R%"}));
    EXPECT_EQ(t[1], (QStringList{"1", "1", "100.00", "50.00", "Blank"}));
    EXPECT_EQ(t[2], (QStringList{"2", "2", "100.00", "70.71", "50.00"}));
    EXPECT_EQ(t[3], (QStringList{"Avg", "", "100.00", "60.36", "50.00"}));
}

}  // namespace
