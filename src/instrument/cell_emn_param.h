#pragma once
// Cell correction ("Cell Emendation") parameters, also kept in Settings.ini.

#include <cstdint>
#include <vector>

namespace absorbix {

struct TCellEmnParam {
    std::vector<int32_t> Waves{6500, 7500, 8500};  // tenths of a nanometre, 1 to 7, no two equal
    std::vector<int32_t> Cells{1, 2, 3};           // cell positions in measuring order
    int32_t RefPos = 0;                            // reference position
    bool FCellEmnONOFF = false;                    // correction switch as stored in the settings

    bool operator==(const TCellEmnParam&) const = default;

    // Reference position by model: the model's reference place for a holder
    // of cellCount places, 0 for models without one.
    static int32_t RefPosFor(int typeId, int cellCount);
};

}  // namespace absorbix
