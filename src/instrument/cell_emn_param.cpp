/*
 * Derives the reference position from the model's capabilities by asking ReferCellNo for the
 * holder size, with 0 as the second argument.
 */
#include "instrument/cell_emn_param.h"

#include "instrument/model_capabilities.h"

namespace absorbix {

int32_t TCellEmnParam::RefPosFor(int typeId, int cellCount) {
    return CapabilitiesOf(typeId).ReferCellNo(cellCount, 0);
}

}  // namespace absorbix
