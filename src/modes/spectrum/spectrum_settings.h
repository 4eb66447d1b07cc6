#pragma once
// [SpectrumParam] of Settings.ini: the last spectrum parameters, with "HaveSpectrumParam" in [Basic]. The channel colours share the section; the store keeps them.

#include "modes/spectrum/spectrum_param.h"
#include "records/settings_section.h"

namespace absorbix {

class TSysSettings;

using TSpectrumSettings = TRecordSection<TSpectrumExamParam>;

// Adds the section to a store; false when it is there already.
bool RegisterSpectrumSettings(TSysSettings& store);
// The store's section; throws std::logic_error when it was not registered.
TSpectrumSettings& SpectrumSettings(TSysSettings& store);
const TSpectrumSettings& SpectrumSettings(const TSysSettings& store);
// A parameter record as the text of its section, and back: how a run
// journal keeps a run's parameters.
QByteArray SpectrumParamText(const TSpectrumExamParam& p);
TSpectrumExamParam SpectrumParamFromText(const QByteArray& text);

}  // namespace absorbix
