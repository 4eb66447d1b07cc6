#pragma once
// Results of a quantitative run: the readings as the fixed-wavelength base
// keeps them (references and samples of every run) and the page being
// measured, whose standards and unknowns the run fills in measuring order
// (a completed reading goes to the list of the run's mode, each solution's
// results follow its last reading). Everything here is touched under
// lock().

#include "modes/fixed_wave/fixed_wave_exam_data.h"
#include "modes/quant/quant_record.h"

namespace absorbix {

class TQuantExamData : public TFixedWaveExamData {
public:
    TQuantExamData() : TFixedWaveExamData(0) {}

    // Point `index` of the quantitative zero set (program-wide tables).
    bool GetReferencePoint(int index, int& x, float& dark, uint8_t& gainA, uint8_t& gainB,
                           float& ref) const override;

    // ---- fields ----
    TQuantKind Mode = qkStandard;
    TQuantRecord Page;
};

}  // namespace absorbix
