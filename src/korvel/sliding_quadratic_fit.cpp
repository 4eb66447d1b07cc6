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
    det_ = w * s4 - s2_ * s2_;
    if (count_ >= width_) recompute();
}

double SlidingQuadraticFit::clean(std::size_t i) const {
    const double v = data_[i];
    return std::isfinite(v) ? v : 0.0;
}

void SlidingQuadraticFit::recompute() {
    sum0_ = sum1_ = sum2_ = 0;
    nonFinite_ = 0;
    for (std::size_t k = 0; k < width_; ++k) {
        const double v = data_[start_ + k];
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

SlidingQuadraticFit::Fit SlidingQuadraticFit::current() const {
    Fit f;
    if (atEnd() || nonFinite_ > 0) return f;
    const double w = static_cast<double>(width_);
    f.b = sum1_ / s2_;
    f.q = (w * sum2_ - s2_ * sum0_) / det_;
    f.a = (sum0_ - f.q * s2_) / w;
    f.valid = std::isfinite(f.a) && std::isfinite(f.b) && std::isfinite(f.q);
    return f;
}

bool SlidingQuadraticFit::advance() {
    if (atEnd()) return false;
    ++start_;
    if (atEnd()) return false;
    if (++sinceResync_ >= resyncEvery_) {
        recompute();
        return true;
    }
    const double out = clean(start_ - 1);
    const double in = clean(start_ + width_ - 1);
    if (!std::isfinite(data_[start_ - 1])) --nonFinite_;
    if (!std::isfinite(data_[start_ + width_ - 1])) ++nonFinite_;
    // Drop the leaving point (t = -half), shift the others by one to the
    // left, then add the entering point at t = +half.
    const double m = half_;
    const double rest0 = sum0_ - out;
    const double rest1 = sum1_ + m * out;
    const double rest2 = sum2_ - m * m * out;
    sum2_ = rest2 - 2 * rest1 + rest0 + m * m * in;
    sum1_ = rest1 - rest0 + m * in;
    sum0_ = rest0 + in;
    return true;
}

}  // namespace absorbix
