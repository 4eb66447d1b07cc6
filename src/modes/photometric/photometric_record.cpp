/*
 * Reads a page's flat reading list as a grid: sample s at wave w is Points[s * n + w], where n is
 * the wave count. Reading feeds FormulaValue, both feed Values, and AverageValues and the table
 * use Values. A missing or non-finite reading therefore shows as nothing at every level.
 */
#include "modes/photometric/photometric_record.h"

#include <cmath>

#include "modes/fixed_wave/fixed_wave_exam_data.h"
#include "modes/fixed_wave/wave_formula.h"

namespace absorbix {

int TPhotometricRecord::SampleCount() const {
    const int n = WaveCount();
    if (n == 0) return 0;
    // Rounds up, so a partly measured last sample still counts: 7 readings at 3 waves give 3
    // samples.
    return (static_cast<int>(Points.size()) + n - 1) / n;
}

int TPhotometricRecord::Cell(int sample) const {
    // A sample's cell is the Time of its first reading. A negative sample, or one with no readings
    // yet, gives 0.
    const size_t i = static_cast<size_t>(sample) * static_cast<size_t>(WaveCount());
    return sample >= 0 && i < Points.size() ? Points[i].Time : 0;
}

std::optional<double> TPhotometricRecord::Reading(int sample, int wave) const {
    const int n = WaveCount();
    if (sample < 0 || wave < 0 || wave >= n) return std::nullopt;
    const size_t i = static_cast<size_t>(sample) * static_cast<size_t>(n) + static_cast<size_t>(wave);
    if (i >= Points.size()) return std::nullopt;
    // A reading that is no number (a damaged file, a zero reference) has no
    // value to show or compute with.
    const std::optional<double> v = FixedWaveValue(Points[i], Param.ResultType);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

std::optional<double> TPhotometricRecord::FormulaValue(int sample, int formula) const {
    if (formula < 0 || formula >= static_cast<int>(Param.Formulas.size())) return std::nullopt;
    return EvaluateFormula(Param.Formulas[static_cast<size_t>(formula)].Content,
                           [&](int letter) { return Reading(sample, letter); });
}

std::vector<std::optional<double>> TPhotometricRecord::Values(int sample) const {
    std::vector<std::optional<double>> v;
    for (int w = 0; w < WaveCount(); ++w) v.push_back(Reading(sample, w));
    for (int f = 0; f < static_cast<int>(Param.Formulas.size()); ++f) v.push_back(FormulaValue(sample, f));
    return v;
}

void TPhotometricRecord::AddAverage() {
    const int samples = SampleCount();
    if (samples == 0) return;
    // A second call with no new samples adds no duplicate row.
    if (!AverageAfter.empty() && AverageAfter.back() == samples) return;
    AverageAfter.push_back(samples);
}

std::vector<std::optional<double>> AverageValues(const TPhotometricRecord& record, int samples) {
    const size_t columns = static_cast<size_t>(record.WaveCount()) + record.Param.Formulas.size();
    std::vector<double> sum(columns, 0.0);
    std::vector<int> count(columns, 0);
    for (int s = 0; s < samples; ++s) {
        const auto v = record.Values(s);
        // Columns beyond what Values returned are skipped. Each column divides by its own count of
        // numbers, so readings 0.1 and 0.3 with one missing give a mean of 0.2.
        for (size_t c = 0; c < columns && c < v.size(); ++c)
            if (v[c]) {
                sum[c] += *v[c];
                ++count[c];
            }
    }
    std::vector<std::optional<double>> mean(columns);
    for (size_t c = 0; c < columns; ++c)
        if (count[c] > 0) mean[c] = sum[c] / count[c];
    return mean;
}

}  // namespace absorbix
