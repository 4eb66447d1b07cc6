#pragma once
// [PhotometricParam] of Settings.ini: the last photometric parameters, with "HavePhotometricParam" in [Basic].

#include "modes/photometric/photometric_param.h"
#include "records/settings_section.h"

namespace absorbix {

class TSysSettings;

using TPhotometricSettings = TRecordSection<TPhotometricParam>;

// Adds the section to a store; false when it is there already.
bool RegisterPhotometricSettings(TSysSettings& store);
// The store's section; throws std::logic_error when it was not registered.
TPhotometricSettings& PhotometricSettings(TSysSettings& store);
const TPhotometricSettings& PhotometricSettings(const TSysSettings& store);

}  // namespace absorbix
