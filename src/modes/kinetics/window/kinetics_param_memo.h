#pragma once
// The parameter memo of the kinetics window: one line per setting, in the
// language of the user interface.

#include <QString>

#include "modes/kinetics/kinetics_param.h"

namespace absorbix {

QString KineticsParamMemo(const TKineticsExamParam& p);

}  // namespace absorbix
