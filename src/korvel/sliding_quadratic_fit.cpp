/*
 * Computes the fit's constants for one width and rebuilds the window sums from scratch, at the
 * start and at each periodic resync.
 */
#include "sliding_quadratic_fit.h"

#include <algorithm>
#include <cmath>

namespace absorbix {

SlidingQuadraticFit::SlidingQuadraticFit(const double* data, std::size_t count, std::size_t width)
    : data_(data),
      count_(count),
      width_(width),
      half_((static_cast<double>(width) - 1) / 2),
      resyncEvery_(std::max<std::size_t>(512, 2 * width)) {
    // Centred abscissae t = -half .. half: sum t^2 = w(w^2-1)/12 and
    // sum t^4 = w(w^2-1)(3w^2-7)/240.
    const double w = static_cast<double>(width);
    s2_ = w * (w * w - 1) / 12;
    const double s4 = w * (w * w - 1) * (3 * w * w - 7) / 240;
    // Determinant of the normal equations; for width 3, s2 = 2, s4 = 2 and det = 3*2 - 2*2 = 2.
    const double det = w * s4 - s2_ * s2_;
    w_ = w;
    invW_ = 1 / w;
    invS2_ = 1 / s2_;
    invDet_ = 1 / det;
    halfSquared_ = half_ * half_;
    // Without a full window recompute would read past the data, so the sums stay zero.
    if (count_ >= width_) recompute();
}

void SlidingQuadraticFit::recompute() {
    sum0_ = sum1_ = sum2_ = 0;
    nonFinite_ = 0;
    for (std::size_t k = 0; k < width_; ++k) {
        const double v = data_[start_ + k];
        // Counted rather than summed, so current() reports the window invalid until advance()
        // drops the point.
        if (!std::isfinite(v)) {
            ++nonFinite_;
            continue;
        }
        const double t = static_cast<double>(k) - half_;
        sum0_ += v;
        sum1_ += t * v;
        sum2_ += t * t * v;
    }
    sinceResync_ = 0;
}

}  // namespace absorbix
