#pragma once
// [KineticsParam] of Settings.ini: the last kinetics parameters, with "HaveKineticsParam" in [Basic].

#include "modes/kinetics/kinetics_param.h"
#include "records/settings_section.h"

namespace absorbix {

class TSysSettings;

using TKineticsSettings = TRecordSection<TKineticsExamParam>;

// Adds the section to a store; false when it is there already.
bool RegisterKineticsSettings(TSysSettings& store);
// The store's section; throws std::logic_error when it was not registered.
TKineticsSettings& KineticsSettings(TSysSettings& store);
const TKineticsSettings& KineticsSettings(const TSysSettings& store);

}  // namespace absorbix
