/*
 * Describes the [KineticsParam] section of the settings store field by field and registers it in a
 * store. Every read passes through Finish, which limits the timing and keeps the resulting note.
 * The same field table converts one record to and from section text without any store.
 */
#include "modes/kinetics/kinetics_settings.h"

#include <memory>

#include "modes/kinetics/kinetics_timing.h"
#include "records/sys_settings.h"

namespace absorbix {

using namespace settings;

namespace {

const std::string kSection = "KineticsParam";

const Fields<TKineticsExamParam>& SectionFields() {
    using P = TKineticsExamParam;
    // The table is built once, on first use, and shared by the registered section and the text
    // conversions.
    static const Fields<P> fields = [] {
        Fields<P> f = {
            Int("ResultType", &P::ResultType, 0),
            Int("ResultDecimal", &P::ResultDecimal, 2),
            Int("ScanSpeed", &P::ScanSpeed, 0),
            Int("WaveLength", &P::WaveLength, 550),
            Int("TimeInternal", &P::TimeInternal, 1),
            Int("TimeCount", &P::TimeCount, 60),
            Real("ResultMin", &P::ResultMin, 0.0),
            Real("ResultMax", &P::ResultMax, 0.1),
            Int("TestReferTimes", &P::TestReferTimes, 0),
            Int("ReferCellNo", &P::ReferCellNo, 1),
            Cells("SampleCellCount", "SampleCell", &P::SampleCells, &P::SampleCell),
        };
        AddRepeatFields(f);
        f.push_back(Text("KinetFileName", &P::KinetFileName));
        f.push_back(Bool("Overlay", &P::Overlay, false));
        return f;
    }();
    return fields;
}

}  // namespace

// The note is replaced on every read, so it is empty after a record within the limits. It is
// mutable because Finish is const.
void TKineticsSettings::Finish(TKineticsExamParam& p) const { loadNote_ = LimitKineticsTiming(p).value_or(QString()); }

bool RegisterKineticsSettings(TSysSettings& store) {
    return store.RegisterSection(std::make_unique<TKineticsSettings>(kSection, "HaveKineticsParam", SectionFields()));
}

TKineticsSettings& KineticsSettings(TSysSettings& store) {
    // The downcast relies on RegisterKineticsSettings having put a TKineticsSettings under
    // kSection.
    return static_cast<TKineticsSettings&>(RecordSectionOf<TKineticsExamParam>(store, kSection));
}

const TKineticsSettings& KineticsSettings(const TSysSettings& store) {
    return static_cast<const TKineticsSettings&>(RecordSectionOf<TKineticsExamParam>(store, kSection));
}

QByteArray KineticsParamText(const TKineticsExamParam& p) {
    // A fresh section object is made per call, so these conversions never change a store's
    // LoadNote.
    return TKineticsSettings(kSection, "HaveKineticsParam", SectionFields()).Text(p);
}

TKineticsExamParam KineticsParamFromText(const QByteArray& text) {
    return TKineticsSettings(kSection, "HaveKineticsParam", SectionFields()).FromText(text);
}

}  // namespace absorbix
