/*
 * Describes the [PesticideParam] keys as a list of bindings to TPesticideParam fields and
 * defaults, and registers that list with a settings store as a record section. The two accessors
 * find the section again by the same name. The list is built once and shared by every
 * registration.
 */
#include "modes/pesticide/pesticide_settings.h"

#include <memory>

#include "records/sys_settings.h"

namespace absorbix {

using namespace settings;

namespace {

// This name is used both to register the section and to look it up, so registration and lookups
// always agree on it.
const std::string kSection = "PesticideParam";

const Fields<TPesticideParam>& SectionFields() {
    using P = TPesticideParam;
    // A function-local static, so the list is built on the first call only and every later call
    // returns the same object.
    static const Fields<P> fields = [] {
        Fields<P> f = {
            Int("ResultType", &P::ResultType, 0),
            Int("ResultDecimal", &P::ResultDecimal, 2),
            Int("ScanSpeed", &P::ScanSpeed, 0),
            // Tenths of a nanometre like the field: a missing key means 410.0 nm.
            Int("Wavelength", &P::Wavelength, 4100),
            Bool("ReferScanRepeat", &P::ReferScanRepeat, false),
            Int("ReferCellNo", &P::ReferCellNo, 1),
            Cells("SampleCellCount", "SampleCell", &P::SampleCells, &P::FirstSampleCell),
        };
        // Entries are appended in order, so the repeat keys follow the sample cells and come
        // before the file name and DoAverage.
        AddRepeatFields(f);
        f.push_back(Text("PesticideFileName", &P::PesticideFileName));
        f.push_back(Bool("DoAverage", &P::DoAverage, true));
        return f;
    }();
    return fields;
}

}  // namespace

bool RegisterPesticideSettings(TSysSettings& store) {
    // A new section object is built on every call; the result is whatever RegisterSection reports
    // for it.
    return store.RegisterSection(std::make_unique<TPesticideSettings>(kSection, "HavePesticideParam", SectionFields()));
}

TPesticideSettings& PesticideSettings(TSysSettings& store) { return RecordSectionOf<TPesticideParam>(store, kSection); }

const TPesticideSettings& PesticideSettings(const TSysSettings& store) { return RecordSectionOf<TPesticideParam>(store, kSection); }

}  // namespace absorbix
