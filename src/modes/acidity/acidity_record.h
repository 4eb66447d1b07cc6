#pragma once
// One acidity page as data: caption, parameter record, the readings as
// measured (n per sample in wavelength order; a reading's Time holds its
// cell), the acidity values of the first samples (a sample beyond the list
// has none yet) and the acquisition time. The table, the data file, the
// curve, the export and the command line read the page from here.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "modes/acidity/acidity_fit.h"
#include "modes/acidity/acidity_param.h"
#include "records/exam_point.h"

namespace absorbix {

struct TAcidityRecord {
    QString Caption;
    TAcidityParam Param;
    TExamPointList Points;
    std::vector<float> Acidity;
    QDateTime AcquiredAt;

    int WaveCount() const { return static_cast<int>(Param.Waves.size()); }
    // Samples begun (the last may still lack readings).
    int SampleCount() const;
    int Cell(int sample) const;
    // The reading of a sample at wavelength position `wave` (0 = A) in
    // Param.ResultType; nothing where it was not measured or is no number.
    std::optional<double> Reading(int sample, int wave) const;
    // The value of the first formula for a sample; nothing when a reading
    // is missing or the result is not a number.
    std::optional<double> FormulaValue(int sample) const;
    std::optional<double> AcidityOf(int sample) const;
    // (acidity, formula value) of every sample that has both, in order.
    std::vector<TAcidityPair> Pairs() const;

    // Gives a sample its acidity, or takes it away (nothing). Values after
    // the last sample that has one are not kept.
    void SetAcidity(int sample, std::optional<double> value);
    // Removes a sample: its readings and its acidity.
    void RemoveSample(int sample);
    // The first sample without an acidity that is followed by one with an
    // acidity (the file cannot hold such a gap); -1 when there is none.
    int AcidityGap() const;

    bool operator==(const TAcidityRecord&) const = default;
};

}  // namespace absorbix
