/*
 * Maps a main-window state byte to the enabled commands through a table indexed by state. It also
 * maps a model's type and lowest wavelength to the tools and menus shown, through that model's
 * capabilities.
 */
#include "shell/main_state.h"

#include <iterator>

#include "instrument/instrument_profile.h"
#include "instrument/model_capabilities.h"

namespace absorbix {

namespace {

// Row i serves state value i, so the rows must stay in the order of the ms constants. The columns
// are the measure rule, connect and initialization.
constexpr MainStateRow kRules[] = {
    {msNoInstrument, MeasureEnable::Disabled, false, false},
    {msInstruments, MeasureEnable::Enabled, true, false},
    {msConnected, MeasureEnable::OnlyType192, false, true},
    {msReady, MeasureEnable::Enabled, true, true},
    {msDisabled, MeasureEnable::Disabled, false, false},
};

}  // namespace

const MainStateRow& MainStateRule(uint8_t state) {
    // A state beyond the table gets the no-instrument row, which disables all three commands.
    return state < std::size(kRules) ? kRules[state] : kRules[msNoInstrument];
}

MainEnables EnablesFor(uint8_t state, int typeId) {
    const MainStateRow& row = MainStateRule(state);
    MainEnables e;
    // OnlyType192 enables measuring only for models whose capabilities say they are always ready.
    e.measure = row.measure == MeasureEnable::Enabled || (row.measure == MeasureEnable::OnlyType192 && CapabilitiesOf(typeId).AlwaysReady);
    e.connect = row.connect;
    e.initialization = row.initialization;
    return e;
}

ProfileVisibility VisibilityFor(int typeId, int waveMin) {
    TInstrumentTypeParameter profile;
    profile.TypeID = static_cast<int16_t>(typeId);
    profile.WaveMin = waveMin;
    const TModelCapabilities caps = CapabilitiesOf(profile);
    ProfileVisibility v;
    if (!caps.OffersDNAProt) v.dnaProtTool = v.dnaProtMenu = false;
    if (!caps.OffersLampControls) v.dLamp = v.lampChangeover = false;
    if (!caps.OffersSpectrumScan) v.spectrumTool = v.spectrumMenu = false;
    // An always-ready model needs no initialization, so that command is hidden.
    if (caps.AlwaysReady) v.initialization = false;
    if (!caps.OffersPesticide) v.pesticideTool = v.pesticideMenu = false;
    v.cellEmendation = caps.OffersCellEmendationMenu;
    return v;
}

}  // namespace absorbix
