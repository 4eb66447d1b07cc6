/*
 * Parses a two-column csv text into a sorted, duplicate-free table of wavelength and absorbance
 * and answers queries by linear interpolation, with fixed rules beyond both ends. The constructor
 * does all parsing and works out the two end levels; absorbance() only reads the table. shared()
 * parses the built-in spectrum once into a function-local static and hands out that same instance.
 */
#include "emulator/holmium_sample.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <string>
#include <utility>

#include "emulator/embedded_samples.h"

namespace absorbix::sim {

HolmiumSample::HolmiumSample(std::string_view csv) {
    std::vector<std::pair<double, double>> points;
    size_t pos = 0;
    while (pos < csv.size()) {
        size_t end = csv.find('\n', pos);
        if (end == std::string_view::npos) end = csv.size();
        const std::string line(csv.substr(pos, end - pos));
        pos = end + 1;
        const char* p = line.c_str();
        char* after = nullptr;
        const double nm = std::strtod(p, &after);
        // Lines whose first field is not a number followed directly by a comma are skipped, as are
        // blank lines.
        if (after == p || *after != ',') continue;
        const char* q = after + 1;
        char* after2 = nullptr;
        const double a = std::strtod(q, &after2);
        if (after2 == q) continue;
        // 10 marks the source instrument's clipping limit, not a reading.
        if (a >= 10.0) continue;
        points.emplace_back(nm, a);
    }
    std::sort(points.begin(), points.end());
    for (const auto& [nm, a] : points) {
        // Pairs sort by wavelength, then absorbance, so of repeated wavelengths only the point
        // with the lowest absorbance stays.
        if (!nm_.empty() && nm == nm_.back()) continue;
        nm_.push_back(nm);
        abs_.push_back(a);
    }
    if (nm_.empty()) return;
    // Mean levels over the first and last 2 nm smooth out point noise for
    // the extrapolation.
    auto meanWhere = [this](auto pred) {
        double sum = 0;
        int n = 0;
        for (size_t i = 0; i < nm_.size(); ++i)
            if (pred(nm_[i])) sum += abs_[i], ++n;
        return n ? sum / n : 0.0;
    };
    const double lo = nm_.front(), hi = nm_.back();
    lowLevel_ = meanWhere([lo](double nm) { return nm <= lo + 2.0; });
    highLevel_ = meanWhere([hi](double nm) { return nm >= hi - 2.0; });
}

std::shared_ptr<const HolmiumSample> HolmiumSample::shared() {
    static const auto instance = std::make_shared<const HolmiumSample>(HolmiumGlassCsv());
    return instance;
}

double HolmiumSample::absorbance(double nm, double) const {
    if (nm_.empty()) return 0.0;
    if (nm <= nm_.front()) {
        // Deep UV: the glass absorbs ever more strongly.
        return std::min(10.0, lowLevel_ + 0.04 * (nm_.front() - nm));
    }
    if (nm >= nm_.back()) return highLevel_;
    // nm lies strictly between the first and last points here, so i is at least 1 and below the
    // size, and both neighbours exist.
    const auto it = std::upper_bound(nm_.begin(), nm_.end(), nm);
    const size_t i = size_t(it - nm_.begin());
    const double x0 = nm_[i - 1], x1 = nm_[i];
    const double t = (nm - x0) / (x1 - x0);
    return abs_[i - 1] + t * (abs_[i] - abs_[i - 1]);
}

}  // namespace absorbix::sim
