#pragma once
// The parameter memo of the spectrum window: the scan parameters one line
// each ("Data Mode:Abs", "WaveLength Range(nm):200 - 1100", ...).

#include <QString>

#include "modes/spectrum/spectrum_param.h"

namespace absorbix {

QString SpectrumParamMemo(const TSpectrumExamParam& p);

}  // namespace absorbix
