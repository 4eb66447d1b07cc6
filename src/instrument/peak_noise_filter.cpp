/*
 * Filters the detector's turning points by their prominence over a locally estimated noise level.
 * DropNoiseTurningPoints runs StandsOutOfNoise on each peak and valley. That function finds the
 * extreme value near the location, asks LocalNoise for the noise there, and walks outward on both
 * sides to check the fall.
 */
#include "instrument/peak_noise_filter.h"

#include <algorithm>
#include <cmath>

namespace absorbix {

double LocalNoise(const std::vector<double>& values, int index) {
    const int n = static_cast<int>(values.size());
    std::vector<double> d;
    d.reserve(2 * kNoiseWindow + 1);
    // A second difference needs both neighbours, so i runs over 1..n-2 intersected with the
    // window. Near the ends of the curve the window holds fewer differences.
    for (int i = std::max(1, index - kNoiseWindow); i <= std::min(n - 2, index + kNoiseWindow); ++i) {
        const double s = values[size_t(i - 1)] - 2 * values[size_t(i)] + values[size_t(i + 1)];
        // Differences that touch NaN or infinity are left out of the median.
        if (std::isfinite(s)) d.push_back(std::fabs(s));
    }
    if (d.empty()) return 0;
    // For an even count this takes the upper of the two middle values, not their mean.
    const auto middle = d.begin() + std::ptrdiff_t(d.size() / 2);
    std::nth_element(d.begin(), middle, d.end());
    return *middle / (0.6745 * std::sqrt(6.0));
}

bool StandsOutOfNoise(const std::vector<double>& values, double location, int width, bool peak) {
    const int n = static_cast<int>(values.size());
    if (n == 0 || !std::isfinite(location)) return false;
    const double sign = peak ? 1.0 : -1.0;
    // The turning point: the most extreme value the fit saw around the location.
    const int half = std::max(width, 3) / 2;
    // Location 12.6 gives centre 13; locations outside the curve clamp to its ends.
    const int centre = std::clamp(static_cast<int>(std::lround(location)), 0, n - 1);
    int top = -1;
    for (int i = std::max(0, centre - half); i <= std::min(n - 1, centre + half); ++i)
        if (std::isfinite(values[size_t(i)]) && (top < 0 || sign * values[size_t(i)] > sign * values[size_t(top)]))
            top = i;
    if (top < 0) return false;
    const double noise = LocalNoise(values, top);
    const double need = kNoiseFactor * noise;
    // Zero noise, as on a stretch with all second differences zero, keeps the turning point.
    if (need <= 0) return true;
    const double v = sign * values[size_t(top)];
    // Each side must fall by `need` before the curve climbs past the
    // turning point, leaves the data or meets a value that is not a number.
    for (int step : {-1, 1}) {
        bool fell = false;
        for (int i = top + step; i >= 0 && i < n; i += step) {
            const double y = sign * values[size_t(i)];
            // Climbing above the top value means a higher point comes before the required fall, so
            // this side fails.
            if (!std::isfinite(y) || y > v) break;
            if (y <= v - need) {
                fell = true;
                break;
            }
        }
        // Both sides must fall. Reaching the end of the data without a fall of `need` rejects the
        // point.
        if (!fell) return false;
    }
    return true;
}

void DropNoiseTurningPoints(const std::vector<double>& values, int width, KorvelPicking& picking) {
    // remove_if keeps the remaining points in their original order.
    const auto drop = [&](std::vector<KorvelPeak>& found, bool peak) {
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [&](const KorvelPeak& k) { return !StandsOutOfNoise(values, k.location, width, peak); }),
                    found.end());
    };
    drop(picking.peaks, true);
    drop(picking.valleys, false);
}

}  // namespace absorbix
