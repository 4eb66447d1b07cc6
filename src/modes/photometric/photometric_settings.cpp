/*
 * Defines the [PhotometricParam] fields once and uses them for both the settings store and the
 * section text of a record. Registration and the two text functions each build a TRecordSection
 * with the same section name, flag name and field list. Journal text and Settings.ini therefore
 * read and write the same keys.
 */
#include "modes/photometric/photometric_settings.h"

#include <memory>

#include "modes/photometric/formula_fields.h"
#include "records/sys_settings.h"

namespace absorbix {

using namespace settings;

namespace {

const std::string kSection = "PhotometricParam";

const Fields<TPhotometricParam>& SectionFields() {
    using P = TPhotometricParam;
    // Built on first use and then shared by every caller.
    static const Fields<P> fields = [] {
        // The last value given to Int and Bool is used when a key is missing. Some of these differ
        // from the record's own initial values: ResultDecimal 2, ScanSpeed 0 and DoAverage true.
        Fields<P> f = {
            Int("ResultType", &P::ResultType, 0),
            Int("ResultDecimal", &P::ResultDecimal, 2),
            Int("ScanSpeed", &P::ScanSpeed, 0),
            Waves(&P::Waves),
            TitledFormulas(&P::Formulas),
            Bool("ReferScanRepeat", &P::ReferScanRepeat, false),
            Int("ReferCellNo", &P::ReferCellNo, 1),
            Cells("SampleCellCount", "SampleCell", &P::SampleCells, &P::FirstSampleCell),
        };
        // The repeat fields come after the cells and before PhotFileName in the field list.
        AddRepeatFields(f);
        f.push_back(Text("PhotFileName", &P::PhotFileName));
        f.push_back(Bool("DoAverage", &P::DoAverage, true));
        return f;
    }();
    return fields;
}

}  // namespace

bool RegisterPhotometricSettings(TSysSettings& store) {
    return store.RegisterSection(std::make_unique<TPhotometricSettings>(kSection, "HavePhotometricParam", SectionFields()));
}

TPhotometricSettings& PhotometricSettings(TSysSettings& store) { return RecordSectionOf<TPhotometricParam>(store, kSection); }

const TPhotometricSettings& PhotometricSettings(const TSysSettings& store) { return RecordSectionOf<TPhotometricParam>(store, kSection); }

QByteArray PhotometricParamText(const TPhotometricParam& p) {
    // A temporary section, registered in no store, is built only to turn the record into text.
    return TPhotometricSettings(kSection, "HavePhotometricParam", SectionFields()).Text(p);
}

TPhotometricParam PhotometricParamFromText(const QByteArray& text) {
    return TPhotometricSettings(kSection, "HavePhotometricParam", SectionFields()).FromText(text);
}

}  // namespace absorbix
