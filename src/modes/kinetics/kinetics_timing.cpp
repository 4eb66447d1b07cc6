/*
 * Clamps a parameter record's interval and measuring time into the dialog's limits. It collects
 * one sentence per clamped field and joins the sentences with a space.
 */
#include "modes/kinetics/kinetics_timing.h"

#include <QStringList>
#include <algorithm>

namespace absorbix {

std::optional<QString> LimitKineticsTiming(TKineticsExamParam& param) {
    QStringList changes;
    // For example, an interval of 0 becomes 1 and 90 becomes 60. Clamping in int keeps the uint16
    // value from wrapping.
    const int interval = std::clamp<int>(param.TimeInternal, kMinTimeInternal, kMaxTimeInternal);
    if (interval != param.TimeInternal) {
        changes << QStringLiteral("The time interval of %1 s lies outside %2 to %3 s; it is set to %4 s.")
                       .arg(param.TimeInternal)
                       .arg(kMinTimeInternal)
                       .arg(kMaxTimeInternal)
                       .arg(interval);
        param.TimeInternal = static_cast<uint16_t>(interval);
    }
    // A negative measuring time such as -5 becomes 0, and 90000 becomes 86400.
    const int32_t time = std::clamp<int32_t>(param.TimeCount, 0, kMaxTimeCount);
    if (time != param.TimeCount) {
        changes << QStringLiteral("The measuring time of %1 s lies outside 0 to %2 s; it is set to %3 s.")
                       .arg(param.TimeCount)
                       .arg(kMaxTimeCount)
                       .arg(time);
        param.TimeCount = time;
    }
    // nullopt, not an empty string, marks a record that was left untouched.
    if (changes.isEmpty()) return std::nullopt;
    return changes.join(QLatin1Char(' '));
}

}  // namespace absorbix
