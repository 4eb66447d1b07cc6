#pragma once
// The light path of the emulated instrument: lamp output, monochromator and
// detector response over 190-1100 nm, amplifier gains and dark signal.
//
// Readings are detector counts of a 16-bit converter. Gain g (0..7) amplifies
// by 2^g; at gain 7 a blank beam reads about 9000 counts at its brightest
// (brightness 1), so that energy readings divided by 1000 stay below 10.

#include <cstdint>

namespace absorbix::sim {

struct LampState {
    bool deuteriumOn = true;
    bool tungstenOn = true;
    double changeoverNm = 340.0;  // below: deuterium lamp in the beam, above: tungsten
};

class Optics {
public:
    static constexpr double kFullScale = 65535.0;
    static constexpr int kMaxGain = 7;
    static constexpr double kPeakCountsAtMaxGain = 9000.0;
    static constexpr double kStrayLight = 1e-4;  // fraction of the blank beam

    // Relative energy of the blank beam reaching the detector, 0..~1.
    static double relativeEnergy(double wavelengthNm, const LampState& lamps);
    // Counts of a beam of relative energy `energy` at gain exponent g, before
    // dark signal, noise and clipping.
    static double counts(double energy, int gain, double brightness);
    // Residual dark signal after the instrument's own offset correction.
    static double darkCounts(int gain);
    // Noise standard deviation of a reading of `counts` at gain g.
    static double noiseSigma(double counts, int gain);
    // The highest gain at which a beam of `energy` stays well below full scale.
    static int chooseGain(double energy, double brightness);
};

}  // namespace absorbix::sim
