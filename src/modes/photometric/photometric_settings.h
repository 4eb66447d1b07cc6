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
// A parameter record as the text of its section, and back: how a run
// journal keeps a run's parameters.
QByteArray PhotometricParamText(const TPhotometricParam& p);
TPhotometricParam PhotometricParamFromText(const QByteArray& text);

}  // namespace absorbix
