#pragma once
// Tells the bands of a measured curve from its noise. The detector keeps
// every turning point of its fitted curve whose value passes the threshold;
// on a noisy stretch (a baseline, or a range where the sample lets hardly
// any light through) that is every wiggle, and no threshold on the value
// alone separates those from the bands: a band of 0.1 Abs and the noise on
// top of 3 Abs are on different sides of any such threshold. So a turning
// point is kept only when it stands out from the noise around it: the
// curve falls (for a valley: rises) by at least kNoiseFactor times the
// local noise on both sides before it comes back above (below) the turning
// point's value, i.e. its prominence is at least kNoiseFactor noise levels.
//
// The local noise is estimated from the curve itself: the median absolute
// second difference of the values within kNoiseWindow points on either
// side, scaled to a standard deviation (white noise of standard deviation s
// gives second differences of standard deviation s * sqrt(6), whose median
// absolute value is 0.6745 times that). A curve without noise (all second
// differences zero there) keeps every turning point.

#include <vector>

#include "instrument/korvel_binding.h"

namespace absorbix {

constexpr double kNoiseFactor = 10.0;
constexpr int kNoiseWindow = 25;

// The standard deviation of the noise around point `index`.
double LocalNoise(const std::vector<double>& values, int index);

// Whether the peak (or valley) that the detector found at the fractional
// `location` stands out from the noise. The turning point is the most
// extreme value within half the fit `width` of the location.
bool StandsOutOfNoise(const std::vector<double>& values, double location, int width, bool peak);

// Removes from the picking the peaks and valleys that do not stand out.
void DropNoiseTurningPoints(const std::vector<double>& values, int width, KorvelPicking& picking);

}  // namespace absorbix
