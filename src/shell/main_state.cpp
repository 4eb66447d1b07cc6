#include "shell/main_state.h"

#include <iterator>

namespace absorbix {

namespace {

constexpr MainStateRow kRules[] = {
    {msNoInstrument, MeasureEnable::Disabled, false, false},
    {msInstruments, MeasureEnable::Enabled, true, false},
    {msConnected, MeasureEnable::OnlyType192, false, true},
    {msReady, MeasureEnable::Enabled, true, true},
    {msDisabled, MeasureEnable::Disabled, false, false},
};

}  // namespace

const MainStateRow& MainStateRule(uint8_t state) {
    return state < std::size(kRules) ? kRules[state] : kRules[msNoInstrument];
}

MainEnables EnablesFor(uint8_t state, int typeId) {
    const MainStateRow& row = MainStateRule(state);
    MainEnables e;
    e.measure = row.measure == MeasureEnable::Enabled || (row.measure == MeasureEnable::OnlyType192 && typeId == 192);
    e.connect = row.connect;
    e.initialization = row.initialization;
    return e;
}

ProfileVisibility VisibilityFor(int typeId, int waveMin) {
    ProfileVisibility v;
    if (typeId == 70 && waveMin == 320) {
        v.dnaProtTool = v.dnaProtMenu = false;
        v.dLamp = v.lampChangeover = false;
        v.pesticideTool = false;
    }
    if (typeId == 192) {
        v.pesticideTool = false;
        v.initialization = false;
        v.spectrumTool = v.spectrumMenu = false;
        v.dLamp = v.lampChangeover = false;
        if (waveMin != 190) v.dnaProtTool = v.dnaProtMenu = false;
    }
    // The pesticide mode belongs to model 40 alone.
    if (typeId != 40) v.pesticideTool = v.pesticideMenu = false;
    v.cellEmendation = typeId == 70 && waveMin == 190;
    return v;
}

}  // namespace absorbix
