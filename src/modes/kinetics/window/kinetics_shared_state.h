#pragma once
// State shared by every kinetics window of the program: the stored zeroing
// of models that keep a zero per cell (its points and cells, taken when a
// zeroing ends) and the data mode of the last finished run or zeroing. The
// cell list itself, and the wavelength, interval and measuring time of the
// last zeroing, are the program-wide tables (KinZeroCells, KinZeroWave,
// KinZeroStep, KinZeroTime).

#include "modes/kinetics/kinetics_exam_data.h"

namespace absorbix {

struct TKineticsSharedState {
    TExamPointList ZeroPoints;  // the stored zeroing
    int LastResultType = -1;    // of the last finished run or zeroing
    void Reset() { *this = TKineticsSharedState(); }
};

TKineticsSharedState& KineticsSharedState();

}  // namespace absorbix
