#pragma once
// The limits of a kinetics run's timing, as the parameter dialog keeps
// them. A record from a file or from Settings.ini may hold anything: an
// interval of 0 would never end the preparation of the time points and
// divides the activity and peak width by zero, and the wait between two
// readings holds at most 255 seconds.

#include <QString>
#include <optional>

#include "modes/kinetics/kinetics_param.h"

namespace absorbix {

constexpr int kMinTimeInternal = 1;
constexpr int kMaxTimeInternal = 60;
constexpr int kMaxTimeCount = 86400;

// Brings TimeInternal into 1 ... 60 and TimeCount into 0 ... 86400. Returns
// the sentence that tells the user what was changed, or nothing when the
// record was within the limits.
std::optional<QString> LimitKineticsTiming(TKineticsExamParam& param);

}  // namespace absorbix
