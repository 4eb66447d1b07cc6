/*
 * Treats a page's flat Points list as samples of WaveCount readings each, at index sample * n +
 * wave. Reading converts a point with FixedWaveValue, and FormulaValue feeds Reading to
 * EvaluateFormula by letter position. SameDNAProtPage decides whether new readings may join an
 * existing page.
 */
#include "modes/dnaprot/dnaprot_record.h"

#include <cmath>

#include "modes/fixed_wave/fixed_wave_exam_data.h"
#include "modes/fixed_wave/wave_formula.h"

namespace absorbix {

int TDNAProtRecord::SampleCount() const {
    const int n = WaveCount();
    if (n == 0) return 0;
    // Ceiling division: 7 points at 3 waves give 3 samples, the last holding one reading.
    return (static_cast<int>(Points.size()) + n - 1) / n;
}

int TDNAProtRecord::Cell(int sample) const {
    const size_t i = static_cast<size_t>(sample) * static_cast<size_t>(WaveCount());
    // A sample's cell is the Time of its first reading; 0 when the sample has no readings.
    return sample >= 0 && i < Points.size() ? Points[i].Time : 0;
}

std::optional<double> TDNAProtRecord::Reading(int sample, int wave) const {
    const int n = WaveCount();
    if (sample < 0 || wave < 0 || wave >= n) return std::nullopt;
    // Only ResultType 0 and 1 give readings. For any other type every reading, and so every
    // formula, is empty.
    if (Param.ResultType != 0 && Param.ResultType != 1) return std::nullopt;
    const size_t i = static_cast<size_t>(sample) * static_cast<size_t>(n) + static_cast<size_t>(wave);
    if (i >= Points.size()) return std::nullopt;
    const double v = FixedWaveValue(Points[i], Param.ResultType);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> TDNAProtRecord::FormulaValue(int sample, int formula) const {
    if (formula < 0 || formula >= static_cast<int>(Param.Formulas.size())) return std::nullopt;
    // The evaluator's letter number is used as the wavelength position, so A reads position 0 and
    // C reads the background reading.
    return EvaluateFormula(Param.Formulas[static_cast<size_t>(formula)].Content,
                           [&](int letter) { return Reading(sample, letter); });
}

bool SameDNAProtPage(const TDNAProtParam& a, const TDNAProtParam& b) {
    // ScanSpeed, ReferCellNo, SampleCells, FirstSampleCell and WlRevise are not compared; a change
    // in only these keeps the page.
    return a.ExamMethod == b.ExamMethod && a.Waves == b.Waves && a.Formulas == b.Formulas &&
           a.DNAFileName == b.DNAFileName && a.ResultType == b.ResultType && a.ReferScanRepeat == b.ReferScanRepeat &&
           a.ScanMode == b.ScanMode && a.SaveMode == b.SaveMode && a.ReapeatTimes == b.ReapeatTimes &&
           a.TimeInterval == b.TimeInterval && a.ResultDecimal == b.ResultDecimal && a.WLCoef == b.WLCoef &&
           a.ConcUnit == b.ConcUnit;
}

}  // namespace absorbix
