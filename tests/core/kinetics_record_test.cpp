// A kinetics page as a record: x is time in seconds; the table, the
// spreadsheet rows and the CSV read the record; a saved record loads back
// equal.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "modes/kinetics/kinetics_record_file.h"
#include "modes/kinetics/kinetics_record_table.h"
#include "records/file_error.h"

using namespace absorbix;

namespace {

// A run of two cells, 0 ... 4 s every 2 s, in mode E (the value is the
// stored ratio itself).
TKineticsRecord TwoCellRecord() {
    // Builds two cells with three readings each; cell 3's readings come first, then cell 5's.
    TKineticsRecord r;
    r.Caption = QStringLiteral("nadh");
    r.Param.ResultType = dmEnergy;
    r.Param.ResultDecimal = 3;
    // Stored in tenths of a nanometre: the CSV prints 3400 as 340.0.
    r.Param.WaveLength = 3400;
    r.Param.TimeInternal = 2;
    r.Param.TimeCount = 5;
    r.Param.SampleCells = {3, 5};
    const float values[] = {0.12345f, 0.5f, 1.0f, 2.0f, 2.25f, 2.5f};
    for (int i = 0; i < 6; ++i) {
        TExamPoint p;
        // Each cell restarts its clock, so the times go 0, 2, 4 and then 0, 2, 4 again.
        p.Time = (i % 3) * 2;
        p.Reference = 1000;
        // With the reference at 1000, Sample over Reference equals the stored Ratio.
        p.Sample = values[i] * 1000;
        p.Ratio = values[i];
        r.Points.push_back(p);
    }
    r.AcquiredAt = QDateTime(QDate(2024, 3, 1), QTime(12, 0));
    return r;
}

TEST(KineticsRecord, TimeIsXAndTheDataModeGivesTheValue) {
    TKineticsRecord r = TwoCellRecord();
    // Point 1 is the second reading of cell 3, so x is its time, 2 s, and its stored ratio is 0.5.
    EXPECT_EQ(r.X(1), 2.0);
    EXPECT_FLOAT_EQ(r.Value(1), 0.5);
    r.Param.ResultType = dmTrans;
    // The same ratio in mode T shows as a percentage: 0.5 becomes 50.
    EXPECT_FLOAT_EQ(r.Value(1), 50.0);
    r.Param.ResultType = dmAbs;
    EXPECT_NEAR(r.Value(1), 0.30103, 1e-5);  // -log10(0.5)
    EXPECT_EQ(r.PointsPerCell(), 3);
    EXPECT_EQ(r.CellBlockCount(), 2);
    EXPECT_EQ(r.BlockCell(1), 5);
    EXPECT_THROW(r.X(6), std::out_of_range);
    EXPECT_EQ(ValueAxisTitle(r), QStringLiteral("Abs"));
    EXPECT_EQ(TimeAxisTitle(), QStringLiteral("Time(s)"));
}

// Five points cannot be split evenly across the two cells, so the record counts one block of five
// points and gives that block cell 0.
TEST(KineticsRecord, PointsThatDoNotFillTheTimeStepsAreOneBlock) {
    TKineticsRecord r = TwoCellRecord();
    r.Points.pop_back();
    EXPECT_EQ(r.PointsPerCell(), 5);
    EXPECT_EQ(r.CellBlockCount(), 1);
    EXPECT_EQ(r.BlockCell(0), 0);
}

TEST(KineticsRecordTable, RowsShowWholeSecondsAndThePagesDecimals) {
    const TRowDatas rows = KineticsTableRows(TwoCellRecord());
    ASSERT_EQ(rows.size(), 6u);
    // The first column is a 1-based row number, the time is in whole seconds, and 0.12345 is
    // rounded to the page's 3 decimals.
    EXPECT_EQ(rows[0], (TColDatas{"1", "0", "0.123"}));
    EXPECT_EQ(rows[5], (TColDatas{"6", "4", "2.500"}));
    const TRowDatas sheet = KineticsSheetRows(TwoCellRecord(), QStringLiteral("ann"));
    const auto title = std::find(sheet.begin(), sheet.end(), TColDatas{"No.", "Time(s)", "E"});
    ASSERT_NE(title, sheet.end());
    EXPECT_EQ(*(title + 1), rows[0]);
}

TEST(KineticsRecordTable, CsvNamesTheCellOfEveryReading) {
    const QByteArray csv = KineticsCsvText(TwoCellRecord(), QStringLiteral("ann"));
    EXPECT_TRUE(csv.contains("# Wavelength (nm): 340.0\r\n"));
    EXPECT_TRUE(csv.contains("# Interval (s): 2\r\n"));
    // The CSV writes the float at full precision: 0.12345f prints as 0.123450004, and 0.5 prints
    // as 0.5.
    EXPECT_TRUE(csv.contains("\r\ncell,time_s,E\r\n3,0,0.123450004\r\n3,2,0.5\r\n"));
    EXPECT_TRUE(csv.endsWith("5,4,2.5\r\n"));
    TKineticsRecord one = TwoCellRecord();
    one.Points.resize(3);
    one.Param.SampleCells = {3};
    // With a single cell the cell column is dropped.
    EXPECT_TRUE(KineticsCsvText(one, {}).endsWith("\r\ntime_s,E\r\n0,0.123450004\r\n2,0.5\r\n4,1\r\n"));
}

TEST(KineticsRecordFile, ASavedRecordLoadsBackEqual) {
    QTemporaryDir dir;
    const QString name = dir.filePath("nadh.knd");
    TKineticsRecord r = TwoCellRecord();
    // A value that survives the float round trip lets the whole Param be compared for equality.
    r.Param.ResultMax = 0.25;  // a single holds it exactly
    SaveKineticsRecord(name, r);
    // Starts as non-empty so the test shows that a clean load clears the note.
    QString note = QStringLiteral("stale");
    const TKineticsRecord back = LoadKineticsRecord(name, dir.path(), &note);
    EXPECT_TRUE(note.isEmpty());
    EXPECT_EQ(back.Points, r.Points);
    EXPECT_EQ(back.AcquiredAt, r.AcquiredAt);
    EXPECT_EQ(back.Caption, QStringLiteral("nadh"));
    // The cells are not stored: the blocks are only counted.
    EXPECT_EQ(back.Param.SampleCells, std::vector<int32_t>{1});
    EXPECT_EQ(back.CellBlockCount(), 2);
    EXPECT_TRUE(KineticsCsvText(back, {}).contains("\r\nblock,time_s,E\r\n1,0,"));
    TKineticsRecord expected = r;
    expected.Param.SampleCells = {1};
    // The loader fills these fields itself: a repeat count of 1 and a file path under
    // Data/Kinet.knd in the folder it was passed.
    expected.Param.ReapeatTimes = 1;
    expected.Param.KinetFileName = QDir(dir.path()).filePath("Data/Kinet.knd");
    EXPECT_EQ(back.Param, expected.Param);
}

TEST(KineticsRecordFile, AStoredIntervalOfZeroComesBackAsOneWithANote) {
    QTemporaryDir dir;
    const QString name = dir.filePath("zero.knd");
    TKineticsRecord r = TwoCellRecord();
    // An interval of zero would leave the time axis with no step.
    r.Param.TimeInternal = 0;
    SaveKineticsRecord(name, r);
    QString note;
    const TKineticsRecord back = LoadKineticsRecord(name, {}, &note);
    EXPECT_EQ(back.Param.TimeInternal, 1);
    EXPECT_FALSE(note.isEmpty());
    EXPECT_EQ(back.Points.size(), 6u);  // the readings themselves are kept
}

TEST(KineticsRecordFile, WhatCannotBeAPageIsRefused) {
    QTemporaryDir dir;
    EXPECT_THROW(LoadKineticsRecord(dir.filePath("none.knd")), ExamFileError);
    QFile f(dir.filePath("text.knd"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a data file");
    f.close();
    TKineticsRecord r = TwoCellRecord();
    // A file that is not a data file is reported as NotADataFile rather than thrown, and the next
    // line checks that the target record stays untouched.
    EXPECT_EQ(TryLoadKineticsRecord(f.fileName(), r), TRecordLoad::NotADataFile);
    EXPECT_EQ(r, TwoCellRecord());
}

}  // namespace
