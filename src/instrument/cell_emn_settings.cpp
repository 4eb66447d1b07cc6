/*
 * Binds TCellEmnParam to the [CellEmnParam] section of the settings store. A static field table
 * maps the wavelength list, the cell list (as a count key plus numbered entries) and the switch.
 * Registration hands the store a new section object; lookups find it by name and cast it back.
 */
#include "instrument/cell_emn_settings.h"

#include <memory>

#include "records/sys_settings.h"

namespace absorbix {

using namespace settings;

namespace {

const std::string kSection = "CellEmnParam";

const Fields<TCellEmnParam>& SectionFields() {
    using P = TCellEmnParam;
    static const Fields<P> fields = {
        Waves(&P::Waves),
        Cells("SampleCellCount", "SampleCell", &P::Cells),
        Bool("FCellEmnONOFF", &P::FCellEmnONOFF, false),
    };
    return fields;
}

template <class Store>
auto& SectionOf(Store& store) {
    auto* section = store.FindSection(kSection);
    // Lookups before RegisterCellEmnSettings fail loudly rather than returning a missing section.
    if (!section) throw std::logic_error("the cell-correction settings section is not registered");
    // The cast becomes const when the store is const, so both CellEmnSettings overloads share this
    // one template.
    return static_cast<std::conditional_t<std::is_const_v<Store>, const TCellEmnSettings, TCellEmnSettings>&>(*section);
}

}  // namespace

void TCellEmnSettings::GetInto(TCellEmnParam& p) const {
    // Get yields a whole record, but only three fields are copied, so the caller's RefPos
    // survives.
    const TCellEmnParam stored = Get();
    p.Waves = stored.Waves;
    p.Cells = stored.Cells;
    p.FCellEmnONOFF = stored.FCellEmnONOFF;
}

bool RegisterCellEmnSettings(TSysSettings& store) {
    return store.RegisterSection(std::make_unique<TCellEmnSettings>(kSection, "HaveCellEmnParam", SectionFields()));
}

TCellEmnSettings& CellEmnSettings(TSysSettings& store) { return SectionOf(store); }
const TCellEmnSettings& CellEmnSettings(const TSysSettings& store) { return SectionOf(store); }

}  // namespace absorbix
