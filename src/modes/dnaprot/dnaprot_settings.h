#pragma once
// [DNAProtParam] of Settings.ini: the last DNA/protein parameters, with "HaveDNAProtParam" in [Basic]. "WLCoef" is read under that name and written as "WlCoef".

#include "modes/dnaprot/dnaprot_param.h"
#include "records/settings_section.h"

namespace absorbix {

class TSysSettings;

using TDNAProtSettings = TRecordSection<TDNAProtParam>;

// Adds the section to a store; false when it is there already.
bool RegisterDNAProtSettings(TSysSettings& store);
// The store's section; throws std::logic_error when it was not registered.
TDNAProtSettings& DNAProtSettings(TSysSettings& store);
const TDNAProtSettings& DNAProtSettings(const TSysSettings& store);
// A parameter record as the text of its section, and back: how a run
// journal keeps a run's parameters.
QByteArray DNAProtParamText(const TDNAProtParam& p);
TDNAProtParam DNAProtParamFromText(const QByteArray& text);

}  // namespace absorbix
