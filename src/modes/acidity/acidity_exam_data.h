#pragma once
// Readings of an acidity run (the fixed-wavelength readings) and one
// acidity value per sample, in sample order. The run does not measure the
// acidity values: they come from the user's table or from a loaded file.

#include <vector>

#include "modes/fixed_wave/fixed_wave_exam_data.h"

namespace absorbix {

class TAcidityExamData : public TFixedWaveExamData {
public:
    TAcidityExamData() : TFixedWaveExamData(0) {}

    void AddAcidity(float value) { acidity_.push_back(value); }
    // The k-th value (from 0); nothing beyond the list.
    std::optional<float> Acidity(int k) const {
        if (k < 0 || k >= static_cast<int>(acidity_.size())) return std::nullopt;
        return acidity_[static_cast<size_t>(k)];
    }
    void ClearResults() { acidity_.clear(); }
    const std::vector<float>& AcidityValues() const { return acidity_; }
    void CopyAcidity(std::vector<float>& out) const { out = acidity_; }

private:
    std::vector<float> acidity_;
};

}  // namespace absorbix
