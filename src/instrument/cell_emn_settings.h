#pragma once
// [CellEmnParam] of Settings.ini: the last cell-correction wavelengths and
// cells and the correction switch, with "HaveCellEmnParam" in [Basic]. The
// record travels as its two lists and the switch: a caller's RefPos is its
// own (it follows from the model, not from the file).

#include "instrument/cell_emn_param.h"
#include "records/settings_section.h"

namespace absorbix {

class TSysSettings;

class TCellEmnSettings : public TRecordSection<TCellEmnParam> {
public:
    using TRecordSection::TRecordSection;

    // The stored lists and switch into `p`; p.RefPos is left as it is.
    void GetInto(TCellEmnParam& p) const;
};

// Adds the section to a store; false when it is there already. The store
// writes sections in the order they were registered: this one comes after
// the modes' sections.
bool RegisterCellEmnSettings(TSysSettings& store);
// The store's section; throws std::logic_error when it was not registered.
TCellEmnSettings& CellEmnSettings(TSysSettings& store);
const TCellEmnSettings& CellEmnSettings(const TSysSettings& store);

}  // namespace absorbix
