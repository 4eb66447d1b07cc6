#include "emulator/optics.h"

#include <algorithm>
#include <cmath>

namespace absorbix::sim {
namespace {

double Logistic(double x) { return 1.0 / (1.0 + std::exp(-x)); }

// Tungsten-halogen lamp seen through the monochromator: the filament's
// output times the grating efficiency gives a broad hump that peaks in the
// red and falls off steeply towards the UV.
double Tungsten(double nm) {
    const double z = std::log(nm / 650.0) / 0.42;
    return std::exp(-z * z);
}

// Deuterium arc: a continuum strongest in the far UV plus the Balmer lines.
double Deuterium(double nm) {
    const double continuum = std::exp(-std::pow((nm - 215.0) / 120.0, 2.0));
    auto line = [nm](double centre, double height) {
        const double z = (nm - centre) / 0.9;
        return height * std::exp(-0.5 * z * z);
    };
    return continuum + line(486.0, 0.6) + line(656.1, 2.5);
}

// Silicon photodiode with the monochromator's optics: weak in the deep UV
// (air and window absorption), best in the near infrared, cut off at the
// band gap near 1100 nm.
double Detector(double nm) {
    const double qe = 0.25 + 0.6 * Logistic((nm - 330.0) / 70.0);
    return (nm / 1000.0) * qe * Logistic((nm - 196.0) / 4.0) * (1.0 - Logistic((nm - 1030.0) / 25.0));
}

double TungstenScaled(double nm) {
    // Scaled so the tungsten beam peaks at 1.
    static const double peak = [] {
        double best = 0;
        for (double nm = 190; nm <= 1100; nm += 0.5) best = std::max(best, Tungsten(nm) * Detector(nm));
        return best;
    }();
    return Tungsten(nm) * Detector(nm) / peak;
}

}  // namespace

double Optics::relativeEnergy(double nm, const LampState& lamps) {
    const double tungsten = lamps.tungstenOn ? TungstenScaled(nm) : 0.0;
    if (nm >= lamps.changeoverNm) return tungsten;
    // Deuterium side: about 0.55 of the tungsten peak near 250 nm. With the
    // deuterium lamp off only light scattered from the tungsten lamp remains.
    const double deuterium = lamps.deuteriumOn ? 1.1 * Deuterium(nm) * Detector(nm) / Detector(250.0) * 0.5 : 0.0;
    return deuterium + 0.03 * tungsten;
}

double Optics::counts(double energy, int gain, double brightness) {
    gain = std::clamp(gain, 0, kMaxGain);
    return energy * brightness * kPeakCountsAtMaxGain * std::ldexp(1.0, gain - kMaxGain);
}

double Optics::darkCounts(int gain) {
    gain = std::clamp(gain, 0, kMaxGain);
    return 0.05 + 0.005 * std::ldexp(1.0, gain);
}

double Optics::noiseSigma(double counts, int gain) {
    gain = std::clamp(gain, 0, kMaxGain);
    return 0.01 + 0.001 * std::ldexp(1.0, gain) + 2e-4 * std::abs(counts);
}

int Optics::chooseGain(double energy, double brightness) {
    for (int g = kMaxGain; g > 0; --g)
        if (counts(energy, g, brightness) + darkCounts(g) <= 0.75 * kFullScale) return g;
    return 0;
}

}  // namespace absorbix::sim
