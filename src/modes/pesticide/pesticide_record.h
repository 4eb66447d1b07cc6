#pragma once
// One pesticide page as data: caption, parameter record, the readings as
// measured, the acquisition time, which cycles measured a blank and where
// "Avg" rows stand. The table, the data file, the report, the export and the
// command line all read the page from here.
//
// A cycle is two runs over the same m positions (the run's sample cells,
// one position on a model without a cell changer): the start run's m
// readings, then, after the reaction time, the end run's m readings. A
// reading's Time holds its cell. Row j of a cycle pairs the start and the
// end reading of position j, so a sample is always paired with itself.
//
// The blank of a cycle is its first position when the cycle measured one;
// a cycle without one uses the blank of the latest cycle before it that
// did. Inhibition rate of a sample, in percent, with B0, B1 the blank's and
// S0, S1 the sample's start and end absorbances:
//   100 x ((B1 - B0) - (S1 - S0)) / (B1 - B0)
// It is missing when a reading is missing or the blank did not change.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "modes/pesticide/pesticide_param.h"
#include "records/exam_point.h"

namespace absorbix {

struct TPesticideRow {
    int Cycle = 0;
    int Position = 0;
    int Cell = 0;
    bool Blank = false;
    std::optional<double> Start;
    std::optional<double> End;
    std::optional<double> RatePercent;
};

struct TPesticideRecord {
    QString Caption;
    TPesticideParam Param;
    TExamPointList Points;
    QDateTime AcquiredAt;
    // Per cycle begun: whether its first position holds a blank. Cycles
    // beyond the list (a loaded file does not tell) are taken to have one
    // when the runs measure several positions, and on a one-position page
    // only the first cycle is.
    std::vector<bool> CycleHasBlank;
    // An "Avg" row follows the data rows counted here (ascending).
    std::vector<int> AverageAfter;

    // Readings per run: the run's sample cells (at least 1).
    int Positions() const;
    // Cycles begun.
    int CycleCount() const;
    // Whether the readings end with a complete cycle (or there are none):
    // the next cycle may follow on this page.
    bool WholeCycles() const;
    bool HasBlank(int cycle) const;
    // The absorbance of reading i; nothing outside the list or when it is
    // no number.
    std::optional<double> Absorbance(size_t i) const;
    // One row per position of every cycle begun, in measuring order.
    std::vector<TPesticideRow> Rows() const;
    // Whether any cycle has a blank with a start reading.
    bool HasBlankReading() const;
    // Appends an "Avg" row after the rows so far (once).
    void AddAverage();

    bool operator==(const TPesticideRecord&) const = default;
};

// The inhibition rate in percent; nothing when the blank did not change or
// a value is not finite.
std::optional<double> InhibitionPercent(double b0, double b1, double s0, double s1);

// Means of the start, end and rate columns over the first `rows` rows, of
// the cells that hold a number; nothing for a column without one.
std::vector<std::optional<double>> PesticideAverages(const std::vector<TPesticideRow>& rows, size_t count);

}  // namespace absorbix
