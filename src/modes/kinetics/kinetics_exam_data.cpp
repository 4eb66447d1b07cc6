/*
 * Keeps the points of a kinetics run. The points are created before the run, either as fresh time
 * points or as copies of a stored zeroing, and the instrument's answers then fill them in.
 * Reference and dark answers write into every point at once, while sample and energy answers
 * complete one point each. blockLength_ and blockCells_ record which cell each block of
 * zeroing-derived points belongs to, so SamplePointIndex can redirect the engine's running count;
 * PrepareTimePoints and Clear empty that layout, and the count then passes through unchanged. All
 * display reads go through ListValueAt, which converts with DisplayValue.
 */
#include "modes/kinetics/kinetics_exam_data.h"

#include <algorithm>
#include <cmath>

#include "instrument/protocol.h"

namespace absorbix {

// The guard keeps the division safe from a zero step. For example, step 30 and end 100 give 100 /
// 30 + 1 = 4 points, at t = 0, 30, 60 and 90.
int TKineticsExamData::TimePointCount(int step, int end) {
    if (step <= 0 || end < 0) return 0;
    return end / step + 1;
}

float TKineticsExamData::DisplayValue(const TExamPoint& p, int mode) {
    // Abs is converted with RatioToAbs, and T% and R with RatioToTrans. Any other mode, energy
    // included, shows the stored ratio unchanged.
    switch (mode) {
    case dmAbs: return RatioToAbs(p.Ratio);
    case dmTrans:
    case dmReflect: return RatioToTrans(p.Ratio);
    default: return p.Ratio;
    }
}

TExamPoint TKineticsExamData::ReferenceCopy(const TExamPoint& p) {
    // Only position, time, gains, reference and dark are carried over. Sample and ratio keep their
    // default-constructed values, so the copy waits for a new sample answer.
    TExamPoint c;
    c.X = p.X;
    c.Time = p.Time;
    c.GainA = p.GainA;
    c.GainB = p.GainB;
    c.Reference = p.Reference;
    c.Dark = p.Dark;
    return c;
}

void TKineticsExamData::SetZeroing(const TKineticsZeroing& zeroing) {
    auto l = lock();
    zeroing_ = zeroing;
}

void TKineticsExamData::Clear() {
    auto l = lock();
    // The block layout is emptied as well, so SamplePointIndex passes indices straight through
    // until a zeroing-based preparation sets it again.
    TExamData::Clear();
    blockLength_ = 0;
    blockCells_.clear();
}

bool TKineticsExamData::PrepareTimePoints(int step, int end, int repeat) {
    auto l = lock();
    const int k = TimePointCount(step, end);
    // A repeat of 0 or less still gives one block. For example, step 10, end 25 and repeat 2 give
    // k = 3 and append six points with times 0, 10, 20, 0, 10, 20.
    const int n = std::max(repeat, 1);
    Points.reserve(Points.size() + static_cast<size_t>(k) * static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        for (int i = 0; i < k; ++i) {
            TExamPoint p;
            p.Time = i * step;
            Points.push_back(p);
        }
    // These points are completed in order, so no block layout is kept.
    blockLength_ = 0;
    blockCells_.clear();
    return true;
}

bool TKineticsExamData::PrepareCellTimePoints(int step, int end, const std::vector<int>& cells) {
    auto l = lock();
    Points.clear();
    blockLength_ = 0;
    blockCells_.clear();
    const size_t k = static_cast<size_t>(TimePointCount(step, end));
    const TExamPointList& base = zeroing_.Points;
    const std::vector<int>& baseCells = zeroing_.Cells;
    // Copies up to k points starting at `start`, but stops at the end of the zeroing, so a short
    // zeroing gives a short block.
    auto copyFrom = [&](size_t start) {
        for (size_t i = start; i < start + k && i < base.size(); ++i) Points.push_back(ReferenceCopy(base[i]));
    };
    blockLength_ = k;
    // Only the counts are compared here. The zeroing's blocks are taken in order, k points apart,
    // and the cells are matched by their position in the list.
    if (cells.size() == baseCells.size()) {
        for (size_t c = 0; c < cells.size(); ++c) copyFrom(c * k);
        blockCells_ = cells;
        return true;
    }
    for (int cell : cells) {
        const auto it = std::find(baseCells.begin(), baseCells.end(), cell);
        if (it == baseCells.end()) continue;  // not zeroed: no points
        const size_t p = static_cast<size_t>(it - baseCells.begin());
        // The start uses the zeroing's own block length (points / cells), which may differ from k.
        // For example, 15 points over 3 cells puts position 2 at 2 × 15 / 3 = 10; multiplying
        // first keeps the result exact.
        copyFrom(p * base.size() / baseCells.size());
        blockCells_.push_back(cell);
    }
    return true;
}

bool TKineticsExamData::StoreReference(int, const uint8_t* payload, int length) {
    // Bytes 0 and 1 are the gains and bytes 2 to 5 hold the float reference. Dark is reset to 0
    // here, so a dark answer only holds if it arrives after the reference answer.
    if (!payload || length < 6) return false;
    auto l = lock();
    const float value = DecodeFloat(payload + 2);
    for (TExamPoint& p : Points) {
        p.GainA = payload[0];
        p.GainB = payload[1];
        p.Reference = value;
        p.Dark = 0;
    }
    return true;
}

bool TKineticsExamData::CopyReferenceForCells(int n, int) {
    auto l = lock();
    // The size m is taken before anything is appended, so only the original points are copied. For
    // example, m = 4 and n = 3 give 12 points. Reserving first avoids reallocating during the
    // loop.
    if (n < 2) return true;
    const size_t m = Points.size();
    Points.reserve(m * static_cast<size_t>(n));
    for (int c = 1; c < n; ++c)
        for (size_t i = 0; i < m; ++i) Points.push_back(ReferenceCopy(Points[i]));
    return true;
}

int TKineticsExamData::SamplePointIndex(int index, int) const {
    auto l = lock();
    if (index < 0) return -1;
    // Without a block layout, the engine's count is the point index itself, and it is returned
    // only when that point exists.
    if (blockCells_.empty() || blockLength_ == 0) return InRange(index, Points) ? index : -1;
    const size_t ordinal = static_cast<size_t>(index) / blockLength_;
    const size_t offset = static_cast<size_t>(index) % blockLength_;
    size_t block = ordinal;
    // If the block at the count's position is not the cell in the holder, the cell's own block is
    // used instead. For example, with blockLength_ 5 and blockCells_ {1, 3}, index 2 with
    // CurrentCell 3 maps to 5 + 2 = 7.
    if (block >= blockCells_.size() || blockCells_[block] != CurrentCell) {
        const auto it = std::find(blockCells_.begin(), blockCells_.end(), CurrentCell);
        if (it == blockCells_.end()) return -1;
        block = static_cast<size_t>(it - blockCells_.begin());
    }
    const size_t at = block * blockLength_ + offset;
    return at < Points.size() ? static_cast<int>(at) : -1;
}

bool TKineticsExamData::StoreSample(int index, const uint8_t* payload, int length) {
    auto l = lock();
    if (!InRange(index, Points) || !payload || length < 4) return false;
    TExamPoint& p = Points[static_cast<size_t>(index)];
    // The first four bytes are the sample. The ratio uses this point's reference and dark, so
    // those must be set before the sample answer arrives. Count only grows when a sample is
    // stored.
    p.Sample = DecodeFloat(payload);
    p.Ratio = ComputeRatio(p.Sample, p.Reference, p.Dark);
    ++Count;
    return true;
}

bool TKineticsExamData::StoreEnergy(int index, int, const uint8_t* payload, int length) {
    auto l = lock();
    if (!InRange(index, Points) || !payload || length < 4) return false;
    // An energy answer sets only the ratio; reference and dark are not used.
    Points[static_cast<size_t>(index)].Ratio = DecodeFloat(payload) / 1000.0f;
    ++Count;
    return true;
}

bool TKineticsExamData::StoreEnergyPair(int index, int x, const uint8_t* payload, int length) {
    // The second value of the pair is not used.
    return StoreEnergy(index, x, payload, length);
}

bool TKineticsExamData::StoreDark(int, const uint8_t* payload, int length) {
    auto l = lock();
    // The dark is written into existing points only, so it has nowhere to go before the points are
    // prepared.
    if (Points.empty() || !payload || length < 4) return false;
    const float dark = DecodeFloat(payload);
    for (TExamPoint& p : Points) p.Dark = dark;
    return true;
}

bool TKineticsExamData::ListValueAt(int index, const TExamPointList& list, int mode, float& value, int& time) const {
    auto l = lock();
    // For an index out of range, false is returned and the output values are left unchanged.
    if (!InRange(index, list)) return false;
    const TExamPoint& p = list[static_cast<size_t>(index)];
    value = DisplayValue(p, mode);
    time = p.Time;
    return true;
}

bool TKineticsExamData::PointValue(int index, int mode, float& value, int& time) const {
    auto l = lock();
    return ListValueAt(index, Points, mode, value, time);
}

// In these getters the x output receives the point's time in seconds.
bool TKineticsExamData::GetAbsPoint(int index, int& x, float& v) const { return PointValue(index, dmAbs, v, x); }
bool TKineticsExamData::GetTransPoint(int index, int& x, float& v) const { return PointValue(index, dmTrans, v, x); }
bool TKineticsExamData::GetEnergyPoint(int index, int& x, float& v) const { return PointValue(index, dmEnergy, v, x); }
bool TKineticsExamData::GetReflectPoint(int index, int& x, float& v) const { return PointValue(index, dmReflect, v, x); }

bool TKineticsExamData::ListAbs(int index, const TExamPointList& list, float& value, int& x) const {
    return ListValueAt(index, list, dmAbs, value, x);
}
bool TKineticsExamData::ListTrans(int index, const TExamPointList& list, float& value, int& x) const {
    return ListValueAt(index, list, dmTrans, value, x);
}
bool TKineticsExamData::ListAbsAt(int index, const TExamPointList& list, float& value, int& x) const {
    return ListValueAt(index, list, dmAbs, value, x);
}
bool TKineticsExamData::ListTransAt(int index, const TExamPointList& list, float& value, int& x) const {
    return ListValueAt(index, list, dmTrans, value, x);
}
bool TKineticsExamData::ListEnergyAt(int index, const TExamPointList& list, float& value, int& x) const {
    return ListValueAt(index, list, dmEnergy, value, x);
}
bool TKineticsExamData::ListReflectAt(int index, const TExamPointList& list, float& value, int& x) const {
    return ListValueAt(index, list, dmReflect, value, x);
}

bool TKineticsExamData::LogOf(float& value) const {
    // A value that is not positive is left as it is, and true is returned either way.
    if (value > 0) value = std::log10(value);
    return true;
}

bool TKineticsExamData::ReciprocalOf(float& value) const {
    // Zero is left unchanged instead of being divided.
    if (value != 0) value = 1.0f / value;
    return true;
}

bool TKineticsExamData::GetX(int index, int& x) const {
    auto l = lock();
    return GetXFromList(index, Points, x);
}

bool TKineticsExamData::GetXFromList(int index, const TExamPointList& list, int& x) const {
    return GetTimeFromList(index, list, x);
}

bool TKineticsExamData::GetTimeFromList(int index, const TExamPointList& list, int& time) const {
    if (!InRange(index, list)) return false;
    time = list[static_cast<size_t>(index)].Time;
    return true;
}

// Appends to Points without clearing it, and the copies carry no sample or ratio.
void TKineticsExamData::RestoreSavedPoints() {
    auto l = lock();
    Points.reserve(Points.size() + SavedPoints.size());
    for (const TExamPoint& s : SavedPoints) Points.push_back(ReferenceCopy(s));
}

}  // namespace absorbix
