/*
 * A function-local static: one state for the whole program, built on the first call.
 */
#include "modes/kinetics/window/kinetics_shared_state.h"

namespace absorbix {

TKineticsSharedState& KineticsSharedState() {
    static TKineticsSharedState state;
    return state;
}

}  // namespace absorbix
