/*
 * Reads one acidity page. Readings are grouped n per sample in wavelength order, so sample s at
 * wavelength w sits at index s n + w. The formula values, acidities and pairs are built from those
 * lookups. Acidity values are floats with NaN for a missing one, and both editing methods drop
 * trailing missing values, so the list ends at the last sample that has one.
 */
#include "modes/acidity/acidity_record.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "modes/fixed_wave/fixed_wave_exam_data.h"
#include "modes/fixed_wave/wave_formula.h"

namespace absorbix {

int TAcidityRecord::SampleCount() const {
    const int n = WaveCount();
    if (n == 0) return 0;
    // Rounds up so a partly measured sample counts: 7 readings at 3 wavelengths make 3 samples.
    return (static_cast<int>(Points.size()) + n - 1) / n;
}

int TAcidityRecord::Cell(int sample) const {
    // The cell is the Time of the sample's first reading; a sample out of range gives 0.
    const size_t i = static_cast<size_t>(sample) * static_cast<size_t>(WaveCount());
    return sample >= 0 && i < Points.size() ? Points[i].Time : 0;
}

std::optional<double> TAcidityRecord::Reading(int sample, int wave) const {
    const int n = WaveCount();
    if (sample < 0 || wave < 0 || wave >= n) return std::nullopt;
    // Only ResultType 0 and 1 give readings; any other type gives none.
    if (Param.ResultType != 0 && Param.ResultType != 1) return std::nullopt;
    const size_t i = static_cast<size_t>(sample) * static_cast<size_t>(n) + static_cast<size_t>(wave);
    if (i >= Points.size()) return std::nullopt;
    const double v = FixedWaveValue(Points[i], Param.ResultType);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> TAcidityRecord::FormulaValue(int sample) const {
    if (Param.Formulas.empty()) return std::nullopt;
    // Each formula letter asks Reading for the sample's reading at that wavelength position, 0
    // being A.
    return EvaluateFormula(Param.Formulas.front().Content, [&](int letter) { return Reading(sample, letter); });
}

std::optional<double> TAcidityRecord::AcidityOf(int sample) const {
    if (sample < 0 || sample >= static_cast<int>(Acidity.size())) return std::nullopt;
    const double v = Acidity[static_cast<size_t>(sample)];
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::vector<TAcidityPair> TAcidityRecord::Pairs() const {
    std::vector<TAcidityPair> pairs;
    // Samples that lack either an acidity or a formula value are skipped, so pair indexes do not
    // match sample numbers.
    for (int s = 0; s < SampleCount(); ++s) {
        const std::optional<double> x = AcidityOf(s);
        const std::optional<double> y = FormulaValue(s);
        if (x && y) pairs.emplace_back(*x, *y);
    }
    return pairs;
}

void TAcidityRecord::SetAcidity(int sample, std::optional<double> value) {
    if (sample < 0 || sample >= SampleCount()) return;
    const size_t s = static_cast<size_t>(sample);
    // Growing the list fills the new slots with NaN, so any samples skipped over read as missing.
    if (Acidity.size() <= s) Acidity.resize(s + 1, std::numeric_limits<float>::quiet_NaN());
    // An absent or non-finite value is stored as NaN. The trailing missing values are then
    // dropped, so clearing the last value also drops any missing ones before it.
    Acidity[s] = value && std::isfinite(*value) ? static_cast<float>(*value) : std::numeric_limits<float>::quiet_NaN();
    while (!Acidity.empty() && !std::isfinite(Acidity.back())) Acidity.pop_back();
}

void TAcidityRecord::RemoveSample(int sample) {
    const int n = WaveCount();
    // Returns without change for an index out of range or a record without wavelengths.
    if (sample < 0 || sample >= SampleCount() || n == 0) return;
    const size_t first = static_cast<size_t>(sample) * static_cast<size_t>(n);
    // min keeps a partly measured last sample from reaching past the end of the readings.
    const size_t last = std::min(Points.size(), first + static_cast<size_t>(n));
    Points.erase(Points.begin() + static_cast<std::ptrdiff_t>(first), Points.begin() + static_cast<std::ptrdiff_t>(last));
    // Erasing the acidity shifts later values down with their samples, so each sample keeps its
    // own acidity.
    if (static_cast<size_t>(sample) < Acidity.size()) Acidity.erase(Acidity.begin() + sample);
    while (!Acidity.empty() && !std::isfinite(Acidity.back())) Acidity.pop_back();
}

int TAcidityRecord::AcidityGap() const {
    // Returns the first missing value. When the list ends in a set value, as SetAcidity and
    // RemoveSample leave it, that gap is followed by a set value.
    for (size_t i = 0; i < Acidity.size(); ++i)
        if (!std::isfinite(Acidity[i])) return static_cast<int>(i);
    return -1;
}

}  // namespace absorbix
