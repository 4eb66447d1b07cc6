#pragma once
// [PesticideParam] of Settings.ini: the last pesticide parameters, with "HavePesticideParam" in [Basic].

#include "modes/pesticide/pesticide_param.h"
#include "records/settings_section.h"

namespace absorbix {

class TSysSettings;

using TPesticideSettings = TRecordSection<TPesticideParam>;

// Adds the section to a store; false when it is there already.
bool RegisterPesticideSettings(TSysSettings& store);
// The store's section; throws std::logic_error when it was not registered.
TPesticideSettings& PesticideSettings(TSysSettings& store);
const TPesticideSettings& PesticideSettings(const TSysSettings& store);

}  // namespace absorbix
