/*
 * Holds the scan's points and converts between the stored ratio and the display values. A
 * reference pass appends one point per wavelength. CopyReferenceForCells or PrepareScanPoints then
 * arrange the points as blocks of blockLength_ per cell, and blockCells_ names each block's cell
 * when the layout came from the baseline. StoreSample fills the sample and ratio of an existing
 * point, found within the current cell's block through SampleBlock and SamplePointIndex, while
 * energy readings are appended as they arrive.
 */
#include "modes/spectrum/spectrum_exam_data.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

#include "instrument/instrument_tables.h"
#include "instrument/protocol.h"

namespace absorbix {

float TSpectrumExamData::DisplayValue(const TExamPoint& p, int mode) {
    switch (mode) {
    // Abs and T% are computed from the stored ratio. Reflectance is shown as T%, and energy or any
    // other mode shows the ratio unchanged.
    case dmAbs: return RatioToAbs(p.Ratio);
    case dmTrans:
    case dmReflect: return RatioToTrans(p.Ratio);
    default: return p.Ratio;
    }
}

float TSpectrumExamData::RatioForDisplay(double value, int mode) {
    switch (mode) {
    // The inverse of DisplayValue: Abs 2 gives ratio 0.01, and T% 50 gives 0.5.
    case dmAbs: return static_cast<float>(std::pow(10.0, -value));
    case dmTrans:
    case dmReflect: return static_cast<float>(value / 100.0);
    default: return static_cast<float>(value);
    }
}

int TSpectrumExamData::GridCount(int first, int last, int step) {
    // 200 to 210 by 5 gives 3 points; 200 to 209 by 5 gives 2, the last at 205. A step of 0 or
    // below, or an inverted range, gives 0.
    if (step <= 0 || last < first) return 0;
    return (last - first) / step + 1;
}

TExamPoint TSpectrumExamData::ReferenceCopy(const TExamPoint& p) {
    // Only the wavelength, gains, reference and dark are copied; Sample, Ratio and Factor take
    // TExamPoint's defaults.
    TExamPoint c;
    c.X = p.X;
    c.GainA = p.GainA;
    c.GainB = p.GainB;
    c.Reference = p.Reference;
    c.Dark = p.Dark;
    return c;
}

bool TSpectrumExamData::PrepareScanPoints(int first, int last, const std::vector<int>& cells, int step) {
    auto l = lock();
    Points.clear();
    const size_t k = static_cast<size_t>(GridCount(first, last, step));
    InstrumentTables& t = Tables();
    // The data lock is taken before the tables' lock.
    auto tl = t.lock();
    const TExamPointList& base = t.SpecBaseline;
    const std::vector<int>& baseCells = t.SpecBaseCells;
    blockLength_ = k;
    blockCells_.clear();
    // Copies k baseline points from `start` on, as far as the baseline goes.
    auto copyFrom = [&](size_t start) {
        for (size_t i = start; i < start + k && i < base.size(); ++i) Points.push_back(ReferenceCopy(base[i]));
    };
    // When the cell counts match, the blocks are copied in order and labelled with the selected
    // cells, whichever cells the baseline was taken in.
    if (cells.size() == baseCells.size()) {
        for (size_t c = 0; c < cells.size(); ++c) copyFrom(c * k);
        blockCells_ = cells;
        return true;
    }
    for (int cell : cells) {
        size_t p = 0;
        while (p < baseCells.size() && baseCells[p] != cell) ++p;
        if (p == baseCells.size()) continue;  // not in the baseline: no points
        // A cell's block starts at its share of the baseline: with 300 points over 3 cells and the
        // cell found at p = 2, the block starts at 200.
        copyFrom(base.size() * p / baseCells.size());
        blockCells_.push_back(cell);
    }
    return true;
}

void TSpectrumExamData::ReflectGain(uint8_t reportedGain, double displayMax, uint8_t& gain, float& factor) {
    // c = reportedGain + log2(100 / displayMax): gain 3 with displayMax 50 gives gain 4 and factor
    // 0.5, and with displayMax 200 it gives gain 2 and factor 2.
    const float c = std::log2(std::ldexp(1.0f, reportedGain) * 100.0f / static_cast<float>(displayMax));
    // A display maximum of 0 or below gives no usable gain: no correction.
    if (std::isfinite(c) && c > 0) {
        // Rounding is forced to nearest for nearbyint and the caller's mode is restored. The cap
        // at 255 keeps the gain within a byte.
        const int prev = std::fegetround();
        std::fesetround(FE_TONEAREST);
        const float d = std::min(std::nearbyint(c), 255.0f);  // halves to even
        std::fesetround(prev);
        gain = static_cast<uint8_t>(d);
        factor = std::ldexp(1.0f, int(reportedGain) - int(d));
    } else {
        gain = 0;
        factor = 1.0f;
    }
}

bool TSpectrumExamData::StoreReference(int x, const uint8_t* payload, int length) {
    // Needs 6 bytes: gain A, gain B, then the float from byte 2.
    if (!payload || length < 6) return false;
    auto l = lock();
    if (Points.empty()) {
        // A new reference pass: one block until it is copied for cells.
        blockLength_ = 0;
        blockCells_.clear();
    }
    TExamPoint p;
    const uint8_t gainA = payload[0];
    const float value = DecodeFloat(payload + 2);
    if (DataMode == dmReflect) {
        ReflectGain(gainA, DisplayMax, p.GainA, p.Factor);
    } else {
        p.GainA = gainA;
    }
    // In reflectance the reference is scaled by the point's factor, and StoreSample applies the
    // same point's factor to its sample.
    p.Reference = DataMode == dmReflect ? value * p.Factor : value;
    p.X = static_cast<int16_t>(x);
    p.GainB = payload[1];
    p.Dark = 0;
    Points.push_back(p);
    return true;
}

bool TSpectrumExamData::CopyReferenceForCells(int n, int) {
    auto l = lock();
    // Fewer than two cells keep the single block.
    if (n < 2) return true;
    const size_t m = Points.size();
    blockLength_ = m;
    blockCells_.clear();
    Points.reserve(m * static_cast<size_t>(n));
    // The existing m points become block 0 and n - 1 copies follow: 101 points for 3 cells give
    // 303 points and blockLength_ 101. blockCells_ is cleared, so blocks are chosen by index
    // alone.
    for (int c = 1; c < n; ++c)
        for (size_t i = 0; i < m; ++i) Points.push_back(ReferenceCopy(Points[i]));
    return true;
}

bool TSpectrumExamData::StoreSample(int index, const uint8_t* payload, int length) {
    auto l = lock();
    // The point must already exist from the reference pass or the baseline; a sample never
    // appends.
    if (!InRange(index, Points) || !payload || length < 4) return false;
    TExamPoint& p = Points[static_cast<size_t>(index)];
    const float value = DecodeFloat(payload);
    p.Sample = DataMode == dmReflect ? value * p.Factor : value;
    p.Ratio = ComputeRatio(p.Sample, p.Reference, p.Dark);
    // Count counts stored samples, and Restart resets it.
    ++Count;
    return true;
}

bool TSpectrumExamData::SampleBlock(int index, size_t& first, size_t& last) const {
    const size_t count = Points.size();
    // Without a block layout the whole list is one block.
    if (blockLength_ == 0) {
        first = 0;
        last = count;
        return true;
    }
    // Index 205 with blockLength_ 101 is block 2, points 202 to 302, and a negative index means
    // block 0. Callers hold the lock.
    size_t block = index < 0 ? 0 : static_cast<size_t>(index) / blockLength_;
    if (!blockCells_.empty()) {
        // Baseline references: the block of the cell in the holder, so a
        // cell missing from the baseline never takes another cell's points.
        if (block >= blockCells_.size() || blockCells_[block] != CurrentCell) {
            const auto it = std::find(blockCells_.begin(), blockCells_.end(), CurrentCell);
            // A cell that is absent from the baseline finds no block.
            if (it == blockCells_.end()) return false;
            block = static_cast<size_t>(it - blockCells_.begin());
        }
    }
    first = std::min(count, block * blockLength_);
    // Both ends are clipped to the list, so a short last block ends early.
    last = std::min(count, first + blockLength_);
    return true;
}

int TSpectrumExamData::SamplePointIndex(int index, int x) const {
    auto l = lock();
    size_t first = 0, last = 0;
    if (!SampleBlock(index, first, last)) return -1;
    // The point at index is taken when it lies in the block and has wavelength x; otherwise the
    // block is searched, and -1 means no point was found.
    if (index >= 0 && static_cast<size_t>(index) >= first && static_cast<size_t>(index) < last &&
        Points[static_cast<size_t>(index)].X == x)
        return index;
    for (size_t i = first; i < last; ++i)
        if (Points[i].X == x) return static_cast<int>(i);
    return -1;
}

bool TSpectrumExamData::StoreEnergy(int, int x, const uint8_t* payload, int length) {
    if (!payload || length < 4) return false;
    auto l = lock();
    TExamPoint p;
    p.X = static_cast<int16_t>(x);
    // The reading is stored divided by 1000, so 12345 becomes 12.345, with no reference and Factor
    // 0.
    p.Ratio = DecodeFloat(payload) / 1000.0f;
    p.Factor = 0;
    Points.push_back(p);
    ++Count;
    return true;
}

bool TSpectrumExamData::StoreEnergyPair(int index, int x, const uint8_t* payload, int length) {
    // The second value of the pair is not used.
    return StoreEnergy(index, x, payload, length);
}

bool TSpectrumExamData::ListValueAt(int index, const TExamPointList& list, int mode, float& value, int& x) const {
    auto l = lock();
    if (!InRange(index, list)) return false;
    const TExamPoint& p = list[static_cast<size_t>(index)];
    value = DisplayValue(p, mode);
    x = p.X;
    return true;
}

bool TSpectrumExamData::PointValue(int index, int mode, float& value, int& x) const {
    auto l = lock();
    // ListValueAt locks again while this lock is held, so lock() has to allow the same thread to
    // lock twice.
    return ListValueAt(index, Points, mode, value, x);
}

bool TSpectrumExamData::GetAbsPoint(int index, int& x, float& abs) const { return PointValue(index, dmAbs, abs, x); }
bool TSpectrumExamData::GetTransPoint(int index, int& x, float& t) const { return PointValue(index, dmTrans, t, x); }
bool TSpectrumExamData::GetEnergyPoint(int index, int& x, float& v) const { return PointValue(index, dmEnergy, v, x); }
bool TSpectrumExamData::GetReflectPoint(int index, int& x, float& v) const { return PointValue(index, dmReflect, v, x); }

bool TSpectrumExamData::ListAbs(int index, const TExamPointList& list, float& value, int& x) const {
    return ListValueAt(index, list, dmAbs, value, x);
}
bool TSpectrumExamData::ListTrans(int index, const TExamPointList& list, float& value, int& x) const {
    return ListValueAt(index, list, dmTrans, value, x);
}
bool TSpectrumExamData::ListAbsAt(int index, const TExamPointList& list, float& value, int& x) const {
    return ListValueAt(index, list, dmAbs, value, x);
}
bool TSpectrumExamData::ListTransAt(int index, const TExamPointList& list, float& value, int& x) const {
    return ListValueAt(index, list, dmTrans, value, x);
}
bool TSpectrumExamData::ListEnergyAt(int index, const TExamPointList& list, float& value, int& x) const {
    return ListValueAt(index, list, dmEnergy, value, x);
}
bool TSpectrumExamData::ListReflectAt(int index, const TExamPointList& list, float& value, int& x) const {
    return ListValueAt(index, list, dmReflect, value, x);
}

bool TSpectrumExamData::LogOf(float& value) const {
    // Values of 0 or below stay unchanged; the result is always true.
    if (value > 0) value = std::log10(value);
    return true;
}

bool TSpectrumExamData::ReciprocalOf(float& value) const {
    // 0 stays 0; the result is always true.
    if (value != 0) value = 1.0f / value;
    return true;
}

bool TSpectrumExamData::GetX(int index, int& x) const {
    auto l = lock();
    return GetXFromList(index, Points, x);
}

bool TSpectrumExamData::GetXFromList(int index, const TExamPointList& list, int& x) const {
    // Takes no lock; GetX takes it for Points.
    if (!InRange(index, list)) return false;
    x = list[static_cast<size_t>(index)].X;
    return true;
}

void TSpectrumExamData::RestoreSavedPoints() {
    auto l = lock();
    // Appends to whatever Points holds, so Restart clears the data first. The factor is kept so
    // reflectance references keep their scaling, while Sample and Ratio start over.
    for (const TExamPoint& s : SavedPoints) {
        TExamPoint p = ReferenceCopy(s);
        p.Factor = s.Factor;
        Points.push_back(p);
    }
}

}  // namespace absorbix
