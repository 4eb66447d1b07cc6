#pragma once
// One photometric page as data: caption, parameter record, the readings as
// measured (n per sample, in wavelength order; a reading's Time holds the
// cell it was measured in), the acquisition time and where "Avg" rows stand.
// The table, the data file, the report, the export and the command line all
// read the page from here.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "modes/photometric/photometric_param.h"
#include "records/exam_point.h"

namespace absorbix {

struct TPhotometricRecord {
    QString Caption;
    TPhotometricParam Param;
    TExamPointList Points;
    QDateTime AcquiredAt;
    // An "Avg" row follows the sample rows counted here (ascending).
    std::vector<int> AverageAfter;

    int WaveCount() const { return static_cast<int>(Param.Waves.size()); }
    // Samples begun (the last may still lack readings).
    int SampleCount() const;
    // The cell of a sample (0 without a cell changer).
    int Cell(int sample) const;
    // The reading of a sample at wavelength `wave` in Param.ResultType;
    // nothing where it was not measured.
    std::optional<double> Reading(int sample, int wave) const;
    // Formula `formula` of a sample; nothing when a reading is missing, a
    // letter names no wavelength or the result is not a finite number.
    std::optional<double> FormulaValue(int sample, int formula) const;
    // Readings then formula values of a sample: the value columns.
    std::vector<std::optional<double>> Values(int sample) const;
    // Appends an "Avg" row after the samples so far (once: a last "Avg" row
    // stays the last).
    void AddAverage();

    bool operator==(const TPhotometricRecord&) const = default;
};

// The mean of every value column over all samples, of the cells that hold a
// number; nothing for a column without one.
std::vector<std::optional<double>> AverageValues(const TPhotometricRecord& record, int samples);

}  // namespace absorbix
