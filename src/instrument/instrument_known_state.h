#pragma once
// What the program knows of an instrument's optical state from the answers
// it has read: where the wavelength drive stands, the lamps, and the lamp
// change-over wavelength. The runs' workers write it as answers arrive (the
// engine, for every run alike); the window thread reads it for display.
// Every field is atomic; nothing here is a measured value.

#include <atomic>
#include <cstdint>

namespace absorbix {

enum TLampState : int8_t {
    lsUnknown = -1,
    lsOff = 0,
    lsOn = 1,
    lsWarmingUp = 2,  // switched on, not yet confirmed by a status answer
    lsFault = 3,      // the self test reported the lamp as failed
};

struct TInstrumentKnownState {
    std::atomic<int32_t> Wave{0};        // tenths of a nanometre; 0 = not known
    std::atomic<int32_t> Changeover{0};  // tenths of a nanometre; 0 = not known
    std::atomic<int8_t> D2Lamp{lsUnknown};
    std::atomic<int8_t> WLamp{lsUnknown};

    // A link made anew or lost: the drive and the lamps may have changed
    // meanwhile. The change-over wavelength is a stored setting of the
    // instrument and stays.
    void forgetOptics() {
        Wave = 0;
        D2Lamp = lsUnknown;
        WLamp = lsUnknown;
    }
};

}  // namespace absorbix
