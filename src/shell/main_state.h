#pragma once
// What the main window lets the user press, by the main state and the
// current instrument's model. Kept apart from the window so the rules can be
// read (and tested) as tables.

#include <cstdint>

namespace absorbix {

// MainState values.
enum TMainState : uint8_t {
    msNoInstrument = 0,   // nothing may run
    msInstruments = 1,    // instruments known, not connected by this window
    msConnected = 2,      // connected, not initialized
    msReady = 3,          // connected and ready
    msDisabled = 4,       // as 0
};

// How the measurement actions follow the state.
enum class MeasureEnable : uint8_t { Disabled, Enabled, OnlyType192 };

struct MainStateRow {
    uint8_t state;
    MeasureEnable measure;
    bool connect;
    bool initialization;
};

// The enable table, one row per state 0..4.
const MainStateRow& MainStateRule(uint8_t state);

struct MainEnables {
    bool measure = false;
    bool connect = false;
    bool initialization = false;
};

// The enables for a state and the current instrument's TypeID. A state
// outside the table enables nothing.
MainEnables EnablesFor(uint8_t state, int typeId);

// Controls that the current instrument's profile shows or hides.
struct ProfileVisibility {
    bool spectrumTool = true;       // toolbar button
    bool spectrumMenu = true;       // menu entry
    bool dnaProtTool = true;
    bool dnaProtMenu = true;
    bool pesticideTool = true;
    bool pesticideMenu = true;
    bool dLamp = true;              // "D2 Lamp On/Off"
    bool lampChangeover = true;     // "Lamp Changeover WL(nm)"
    bool initialization = true;     // the "Initialization" button
    bool cellEmendation = false;    // "Cell Emendation"
};

// Visibility for a profile's TypeID and WaveMin (nm). With no instrument the
// caller passes TypeID 0.
ProfileVisibility VisibilityFor(int typeId, int waveMin);

}  // namespace absorbix
