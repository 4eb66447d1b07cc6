#pragma once
// Applies the cell correction to a raw sample reading. The mode data classes
// call it in StoreSample, before the ratio is computed, when the correction
// is on.
//
// With k the position of the wavelength in CellCorrWaves, W the number of
// corrected wavelengths and c the current cell, the raw value is multiplied
// by Reference[k] / Reference[k + W * c] of CellCorrTable. Where the table
// has no entry at that index (a cell beyond the corrected ones, or a
// correction that measured nothing) or the divisor is zero, the reading is
// left as it is and the result says so, so that a window can warn.

#include <vector>

#include "records/exam_point.h"

namespace absorbix {

struct CellCorrectionResult {
    enum Outcome {
        Off,      // correction switched off: value unchanged
        Applied,  // value scaled by the factor
        Skipped,  // correction on but not possible for this reading: value unchanged
    };
    float value = 0;
    float factor = 1;
    Outcome outcome = Off;

    bool skipped() const { return outcome == Skipped; }
};

// Uses the program-wide correction state (CellCorrOn, CellCorrTable,
// CellCorrWaves).
CellCorrectionResult ApplyCellCorrection(float raw, int wave, int cell);

// The same on a given table and wavelength list, with the switch taken as on.
CellCorrectionResult ApplyCellCorrection(float raw, int wave, int cell, const TExamPointList& table,
                                         const std::vector<int>& corrWaves);

}  // namespace absorbix
