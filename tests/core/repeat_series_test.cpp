// The repeat series of a measurement: its course and the names of its
// automatic saves.
#include <gtest/gtest.h>

#include "records/repeat_series.h"

using namespace absorbix;

namespace {

TEST(RepeatSeriesTest, NamesOfTheAutomaticSaves) {
    struct {
        const char* base;
        int number;
        bool series;
        TExamFileType ext;
        const char* expected;
    } cases[] = {
        // Not a series: the name as it is, with the mode's extension.
        {"/d/run.std", 2, false, eftSpectrum, "/d/run.std"},
        {"/d/run.txt", 1, false, eftSpectrum, "/d/run.std"},
        {"/d/run", 1, false, eftSpectrum, "/d/run.std"},
        // A series: less the last four characters, "_", the number.
        {"/d/run.std", 2, true, eftSpectrum, "/d/run_2.std"},
        {"C:\\d\\run.std", 2, true, eftSpectrum, "C:\\d\\run_2.std"},
        {"/d/k.knd", 12, true, eftKinetics, "/d/k_12.knd"},
        // The four characters go whatever they are.
        {"/d/run.ab", 3, true, eftSpectrum, "/d/ru_3.std"},
        // Names of four characters or fewer keep only the number.
        {"a.std", 1, true, eftSpectrum, "a_1.std"},
        {"abcd", 1, true, eftSpectrum, "_1.std"},
        {"ab", 3, true, eftSpectrum, "_3.std"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TRepeatSeries::FileName(c.base, c.number, c.series, c.ext), c.expected) << c.base;
    // A blank name stays blank: there is nothing to save to.
    EXPECT_EQ(TRepeatSeries::FileName("  ", 1, false, eftSpectrum), "  ");
    // Other kinds of file by extension text.
    EXPECT_EQ(TRepeatSeries::FileName("/d/ho.csv", 2, true, QStringLiteral("csv")), "/d/ho_2.csv");
    EXPECT_EQ(TRepeatSeries::FileName("/d.x/ho", 1, false, QStringLiteral("csv")), "/d.x/ho.csv");
}

TEST(RepeatSeriesTest, WhatIsASeries) {
    struct {
        const char* what;
        int mode, count, cells;
        bool series;
        int scans;  // scans run, 0 for a series without end
    } cases[] = {
        {"once", TRepeatSeries::kOnce, 5, 1, false, 1},
        {"once, three cells", TRepeatSeries::kOnce, 1, 3, true, 1},
        {"three scans", TRepeatSeries::kCounted, 3, 1, true, 3},
        // A repeating mode names its pages even with a count of 1 or 0.
        {"one counted scan", TRepeatSeries::kCounted, 1, 1, true, 1},
        {"count 0", TRepeatSeries::kCounted, 0, 1, true, 1},
        {"without end", TRepeatSeries::kEndless, 3, 1, true, 0},
        {"unknown mode", 7, 3, 1, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TRepeatSeries s(c.mode, c.count, 4, c.cells);
        EXPECT_EQ(s.IsSeries(), c.series);
        EXPECT_EQ(s.IntervalSeconds(), 4);
        int scans = 1;
        EXPECT_FALSE(s.Restart());
        while (s.HasNext() && scans < 100) {
            s.Advance();
            ++scans;
            EXPECT_TRUE(s.Restart());
            EXPECT_EQ(s.Number(), scans);
        }
        EXPECT_EQ(c.scans == 0 ? 100 : c.scans, scans);
        s.Reset();
        EXPECT_EQ(s.Number(), 1);
        EXPECT_FALSE(s.Restart());
    }
}

TEST(RepeatSeriesTest, CurrentScanNamesItsPage) {
    TRepeatSeries three(TRepeatSeries::kCounted, 3, 0);
    three.Advance();
    EXPECT_EQ(three.FileName("/d/run.std", eftSpectrum), "/d/run_2.std");
    TRepeatSeries once;
    EXPECT_EQ(once.FileName("/d/run.std", eftSpectrum), "/d/run.std");
    TRepeatSeries cells(TRepeatSeries::kOnce, 1, 0, 2);
    EXPECT_EQ(cells.FileName("/d/run.std", eftSpectrum), "/d/run_1.std");
}

}  // namespace
