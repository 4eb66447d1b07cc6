#pragma once
// Finds peaks or valleys in a curve by sliding a least-squares quadratic fit
// of `width` points along it. A peak lies where the fitted slope turns from
// rising to falling between two neighbouring windows (a valley: from falling
// to rising); its location is where the fitted slope crosses zero, as a
// fractional point index, its amplitude the nearer window's fitted value at
// that location and its second derivative that fit's (per point squared).
//
// Slopes below 1e-12 of the curve's largest magnitude count as flat; a rise,
// a flat run and a fall make one peak in the middle of the flat run.
//
// A peak is kept when its amplitude is >= threshold, a valley when its
// amplitude is <= threshold. Widths below 3 use 3; a curve shorter than the
// width has no peaks. Peaks closer to either end than about width/2 points
// cannot be told from a slope and are not reported. Runs in O(n).
//
// The detector keeps the result of its last detection until the next one or
// Clear().

#include <cstddef>
#include <vector>

namespace absorbix {

class PeakDetector {
public:
    enum class Polarity { Peaks = 0, Valleys = 1 };

    static constexpr int kMinWidth = 3;

    // Replaces the result with the peaks or valleys of data[0 .. count-1] and
    // returns their number. On failure (out of memory) the result is left
    // empty and the exception passes on.
    std::size_t Detect(const double* data, std::size_t count, double threshold, int width, Polarity polarity);
    void Clear();

    std::size_t count() const { return locations_.size(); }
    const std::vector<double>& locations() const { return locations_; }
    const std::vector<double>& amplitudes() const { return amplitudes_; }
    const std::vector<double>& secondDerivatives() const { return secondDerivatives_; }

private:
    void Add(double location, double amplitude, double secondDerivative);

    std::vector<double> locations_;
    std::vector<double> amplitudes_;
    std::vector<double> secondDerivatives_;
};

}  // namespace absorbix
