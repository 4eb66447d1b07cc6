/*
 * Fills the settings store with every mode's sections by calling each mode's registration in turn,
 * with cell correction's last. The call order is the order the sections are written, so moving a
 * call moves its section in the file.
 */
#include "modes/mode_settings.h"

#include "instrument/cell_emn_settings.h"
#include "modes/dnaprot/dnaprot_settings.h"
#include "modes/kinetics/kinetics_settings.h"
#include "modes/pesticide/pesticide_settings.h"
#include "modes/photometric/photometric_settings.h"
#include "modes/quant/quant_settings.h"
#include "modes/spectrum/spectrum_settings.h"

namespace absorbix {

void RegisterModeSettings(TSysSettings& store) {
    RegisterSpectrumSettings(store);
    RegisterKineticsSettings(store);
    RegisterPhotometricSettings(store);
    RegisterQuantSettings(store);
    RegisterDNAProtSettings(store);
    RegisterPesticideSettings(store);
    // Cell correction's section is written after the modes'.
    RegisterCellEmnSettings(store);
}

}  // namespace absorbix
