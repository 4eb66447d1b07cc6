#pragma once
// [KineticsParam] of Settings.ini: the last kinetics parameters, with "HaveKineticsParam" in [Basic].

#include <QString>

#include "modes/kinetics/kinetics_param.h"
#include "records/settings_section.h"

namespace absorbix {

class TSysSettings;

// The section brings the interval and the measuring time into the limits of
// the parameter dialog when it reads them (kinetics_timing.h) and keeps the
// sentence that says so for the window to show.
class TKineticsSettings : public TRecordSection<TKineticsExamParam> {
public:
    using TRecordSection::TRecordSection;
    // What the last read changed; empty when the stored record was within
    // the limits.
    const QString& LoadNote() const { return loadNote_; }

protected:
    void Finish(TKineticsExamParam& p) const override;

private:
    mutable QString loadNote_;
};

// Adds the section to a store; false when it is there already.
bool RegisterKineticsSettings(TSysSettings& store);
// The store's section; throws std::logic_error when it was not registered.
TKineticsSettings& KineticsSettings(TSysSettings& store);
const TKineticsSettings& KineticsSettings(const TSysSettings& store);
// A parameter record as the text of its section, and back (a read sets
// SampleCell to the first of SampleCells). A run journal adds what the
// section leaves out.
QByteArray KineticsParamText(const TKineticsExamParam& p);
TKineticsExamParam KineticsParamFromText(const QByteArray& text);

}  // namespace absorbix
