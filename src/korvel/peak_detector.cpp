#include "peak_detector.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "sliding_quadratic_fit.h"

namespace absorbix {

namespace {

// Relative to the largest magnitude in the curve.
constexpr double kFlatSlope = 1e-12;

struct Window {
    double centre = 0;
    SlidingQuadraticFit::Fit fit;
};

struct Found {
    double location;
    double amplitude;
    double secondDerivative;
};

Found AtLocation(const Window& w, double location) {
    return {location, w.fit.ValueAt(location - w.centre), 2 * w.fit.q};
}

// Slope changes sign between two neighbouring windows: the turning point is
// where the slope, taken as linear between the two centres, crosses zero. On a
// symmetric band this is closer than the vertex of either fit, each of which
// is biased when the band's top is off its centre. sign is +1 for peaks, -1
// for valleys.
Found AtCrossing(const Window& before, const Window& after, double sign) {
    const double rise = sign * before.fit.b;  // > 0
    const double fall = sign * after.fit.b;   // < 0
    const double f = rise / (rise - fall);
    const double location = before.centre + f * (after.centre - before.centre);
    return AtLocation(f < 0.5 ? before : after, location);
}

// Slope zero over a run of windows (a flat or exactly symmetric top):
// the turning point is the middle of the run.
Found AtPlateau(const std::vector<Window>& flat) {
    const double location = (flat.front().centre + flat.back().centre) / 2;
    return AtLocation(flat[(flat.size() - 1) / 2], location);
}

}  // namespace

void PeakDetector::Clear() {
    // Release the memory, not only the elements.
    std::vector<double>().swap(locations_);
    std::vector<double>().swap(amplitudes_);
    std::vector<double>().swap(secondDerivatives_);
}

void PeakDetector::Add(double location, double amplitude, double secondDerivative) {
    locations_.push_back(location);
    amplitudes_.push_back(amplitude);
    secondDerivatives_.push_back(secondDerivative);
}

std::size_t PeakDetector::Detect(const double* data, std::size_t count, double threshold, int width,
                                 Polarity polarity) {
    Clear();
    const std::size_t w = static_cast<std::size_t>(std::max(width, kMinWidth));
    if (data == nullptr || count < w) return 0;
    const double sign = polarity == Polarity::Valleys ? -1.0 : 1.0;
    // Slopes this small are rounding noise of the running sums on flat stretches
    // and count as zero.
    double scale = 0;
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < count; ++i) {
        const double v = std::fabs(data[i]);  // NaN never compares greater
        if (v > scale && v != kInfinity) scale = v;
    }
    const double flatSlope = kFlatSlope * scale;

    try {
        SlidingQuadraticFit sliding(data, count, w);
        Window previous;  // last window with a non-zero slope
        bool havePrevious = false;
        std::vector<Window> flat;  // zero-slope windows after a rising one
        for (; !sliding.atEnd(); sliding.advance()) {
            const Window current{sliding.centre(), sliding.current()};
            if (!current.fit.valid) {
                havePrevious = false;
                flat.clear();
                continue;
            }
            const double slope = std::fabs(current.fit.b) <= flatSlope ? 0.0 : sign * current.fit.b;
            if (slope == 0) {
                if (havePrevious && sign * previous.fit.b > 0) flat.push_back(current);
                continue;
            }
            if (havePrevious && sign * previous.fit.b > 0 && slope < 0) {
                const Found p = flat.empty() ? AtCrossing(previous, current, sign) : AtPlateau(flat);
                if (sign * p.amplitude >= sign * threshold) Add(p.location, p.amplitude, p.secondDerivative);
            }
            previous = current;
            havePrevious = true;
            if (!flat.empty()) flat.clear();
        }
    } catch (...) {
        Clear();
        throw;
    }
    return locations_.size();
}

}  // namespace absorbix
