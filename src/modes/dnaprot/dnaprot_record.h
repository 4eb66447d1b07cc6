#pragma once
// One DNA/protein page as data: caption, parameter record, the readings as
// measured (n per sample in wavelength order, the background reading
// included; a reading's Time holds its cell) and the acquisition time. The
// table, the data file, the report, the export and the command line read
// the page from here.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "modes/dnaprot/dnaprot_param.h"
#include "records/exam_point.h"

namespace absorbix {

struct TDNAProtRecord {
    QString Caption;
    TDNAProtParam Param;
    TExamPointList Points;
    QDateTime AcquiredAt;

    int WaveCount() const { return static_cast<int>(Param.Waves.size()); }
    // Samples begun (the last may still lack readings).
    int SampleCount() const;
    int Cell(int sample) const;
    // The reading of a sample at wavelength position `wave` (0 = A) in
    // Param.ResultType; nothing where it was not measured or is no number.
    std::optional<double> Reading(int sample, int wave) const;
    // Formula `formula` of a sample (0 the ratio, 1 nucleic acid, 2
    // protein); nothing when a reading is missing, a letter names no
    // wavelength, a division by zero or any result that is not a number.
    std::optional<double> FormulaValue(int sample, int formula) const;

    bool operator==(const TDNAProtRecord&) const = default;
};

// Whether readings measured with `after` belong on a page measured with
// `before`: false when the method, a wavelength, a formula, the data file,
// the result type, the reference test, the repeat mode or count or
// interval, the save mode, the decimals, the revise coefficient or the unit
// differ.
bool SameDNAProtPage(const TDNAProtParam& before, const TDNAProtParam& after);

}  // namespace absorbix
