#pragma once
// Least-squares fit of y = a + b*t + q*t^2 over a window of `width`
// consecutive points that slides along an array one point at a time. t is
// measured in points from the window's centre, so a is the fitted value at the
// centre, b the slope and 2q the second derivative there.
//
// The window's sums (sum y, sum t*y, sum t^2*y) are updated in O(1) per step
// and recomputed from scratch every few hundred steps so that rounding does
// not drift over long arrays. Non-finite values count as 0 in the sums and
// make every window that holds them invalid.

#include <cmath>
#include <cstddef>

namespace absorbix {

class SlidingQuadraticFit {
public:
    struct Fit {
        double a = 0;  // value at the centre
        double b = 0;  // slope at the centre, per point
        double q = 0;  // half the second derivative, per point squared
        bool valid = false;

        double ValueAt(double t) const { return a + (b + q * t) * t; }
    };

    // width >= 3; the data must outlive the object. With fewer points than
    // width there is no window (atEnd() from the start).
    SlidingQuadraticFit(const double* data, std::size_t count, std::size_t width);

    std::size_t windowCount() const { return count_ >= width_ ? count_ - width_ + 1 : 0; }
    // Index of the first point of the current window.
    std::size_t start() const { return start_; }
    // Centre of the current window, in (fractional) point indices.
    double centre() const { return static_cast<double>(start_) + half_; }
    bool atEnd() const { return start_ >= windowCount(); }

    Fit current() const;
    // Moves the window one point on; false when it passed the last window.
    bool advance();

private:
    void recompute();

    const double* data_;
    std::size_t count_;
    std::size_t width_;
    double half_;  // (width - 1) / 2
    double halfSquared_ = 0;
    double w_ = 0;
    double s2_ = 0;  // sum of t^2 over the window
    double invW_ = 0, invS2_ = 0;
    double invDet_ = 0;  // 1 / (width * sum t^4 - (sum t^2)^2)
    std::size_t resyncEvery_;
    std::size_t start_ = 0;
    std::size_t sinceResync_ = 0;
    double sum0_ = 0, sum1_ = 0, sum2_ = 0;
    std::size_t nonFinite_ = 0;
};

// Called once per point: defined here so that they inline into the caller's loop.

inline SlidingQuadraticFit::Fit SlidingQuadraticFit::current() const {
    Fit f;
    if (atEnd() || nonFinite_ > 0) return f;
    f.b = sum1_ * invS2_;
    f.q = (w_ * sum2_ - s2_ * sum0_) * invDet_;
    f.a = (sum0_ - f.q * s2_) * invW_;
    f.valid = std::isfinite(f.a + f.b + f.q);
    return f;
}

inline bool SlidingQuadraticFit::advance() {
    if (atEnd()) return false;
    ++start_;
    if (atEnd()) return false;
    if (++sinceResync_ >= resyncEvery_) {
        recompute();
        return true;
    }
    double out = data_[start_ - 1];
    double in = data_[start_ + width_ - 1];
    if (!std::isfinite(out)) {
        out = 0;
        --nonFinite_;
    }
    if (!std::isfinite(in)) {
        in = 0;
        ++nonFinite_;
    }
    // Drop the leaving point (t = -half), shift the others by one to the
    // left (t -> t - 1), then add the entering point at t = +half. Each sum
    // gets a single increment built from the others' old values, which keeps
    // the loop's dependency chains short.
    const double rest0 = sum0_ - out;
    const double rest1 = sum1_ + half_ * out;
    const double d2 = halfSquared_ * (in - out) - 2 * rest1 + rest0;
    const double d1 = half_ * in - rest0;
    sum0_ += in - out;
    sum1_ += half_ * out + d1;
    sum2_ += d2;
    return true;
}

}  // namespace absorbix
