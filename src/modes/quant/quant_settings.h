#pragma once
// [QuantitativeParam] of Settings.ini: the last quantitative parameters, with
// "HaveQuantParam" in [Basic]. The absorbance formulas are kept under the one
// key "AbsFormulaList" plus a count, as older files have them: only the last
// formula survives a save, and a read repeats it count times.

#include "modes/quant/quant_param.h"
#include "records/settings_section.h"

namespace absorbix {

class TSysSettings;

using TQuantSettings = TRecordSection<TQuantParam>;

// Adds the section to a store; false when it is there already.
bool RegisterQuantSettings(TSysSettings& store);
// The store's section; throws std::logic_error when it was not registered.
TQuantSettings& QuantSettings(TSysSettings& store);
const TQuantSettings& QuantSettings(const TSysSettings& store);
// A parameter record as the text of its section, and back, with what a read
// of the section does (the last absorbance formula only, "Abs = f(C)", a
// fitted curve). A run journal adds what the section leaves out.
QByteArray QuantParamText(const TQuantParam& p);
TQuantParam QuantParamFromText(const QByteArray& text);

}  // namespace absorbix
