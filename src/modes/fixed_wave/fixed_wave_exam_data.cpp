/*
 * Stores the points of a fixed-wavelength run and reads them back. A reference answer appends a
 * point, a sample answer completes the point at its index, and a dark answer patches the last
 * point. The first reference answer after BeginRun or Clear records where the run's reference
 * block starts. RepeatReferenceBlock and the copy calls then append uncompleted copies of that
 * block for further cells or runs. Points and counters are read and changed under the object's
 * lock; the zero-set reader takes the program-wide tables' lock instead.
 */
#include "modes/fixed_wave/fixed_wave_exam_data.h"

#include <algorithm>

#include "instrument/cell_correction.h"
#include "instrument/instrument_tables.h"
#include "instrument/protocol.h"

namespace absorbix {

// Only a resultType equal to dmTrans gives transmittance; every other value gives absorbance.
double FixedWaveValue(const TExamPoint& p, int resultType) {
    return resultType == dmTrans ? static_cast<double>(RatioToTrans(p.Ratio)) : static_cast<double>(RatioToAbs(p.Ratio));
}

// Keeps the wavelength, gains, reference and dark but leaves Sample and Ratio at their defaults
// and Time at 0, so the copy is an uncompleted point that a later sample answer fills in.
TExamPoint TFixedWaveExamData::ReferenceCopy(const TExamPoint& p) {
    TExamPoint c;
    c.X = p.X;
    c.Time = 0;
    c.GainA = p.GainA;
    c.GainB = p.GainB;
    c.Reference = p.Reference;
    c.Dark = p.Dark;
    return c;
}

void TFixedWaveExamData::Clear() {
    auto l = lock();
    // With the list emptied and the block start back at 0, a repeat before a new reference pass
    // copies nothing once WaveCount is above 0, because the block would run past the end.
    TExamData::Clear();
    referenceStart_ = 0;
    referenceOfThisRun_ = false;
}

void TFixedWaveExamData::BeginRun() {
    auto l = lock();
    referenceOfThisRun_ = false;
}

bool TFixedWaveExamData::AddReferencePoint(int x, uint8_t gainB, float dark, uint8_t gainA, float reference) {
    auto l = lock();
    // Only the first reference answer of a run moves the block start. For example, with 10 points
    // stored and 3 wavelengths, this run's reference block is points 10 to 12.
    if (!referenceOfThisRun_) {
        referenceStart_ = Points.size();
        referenceOfThisRun_ = true;
    }
    TExamPoint p;
    p.X = static_cast<int16_t>(x);
    p.GainA = gainA;
    p.GainB = gainB;
    p.Reference = reference;
    p.Dark = dark;
    Points.push_back(p);
    return true;
}

bool TFixedWaveExamData::AddCellReferencePoint(int x, uint8_t gainB, float dark, uint8_t gainA, float reference) {
    // A reference taken from elsewhere (the zero set) is no measured pass.
    auto l = lock();
    TExamPoint p;
    p.X = static_cast<int16_t>(x);
    p.GainA = gainA;
    p.GainB = gainB;
    p.Reference = reference;
    p.Dark = dark;
    Points.push_back(p);
    return true;
}

// Payload layout: byte 0 is gain A, byte 1 is gain B, and bytes 2 onward hold the reference float.
// Dark stays 0 until StoreDark patches it; anything shorter than 6 bytes is refused.
bool TFixedWaveExamData::StoreReference(int x, const uint8_t* payload, int length) {
    if (!payload || length < 6) return false;
    return AddReferencePoint(x, payload[1], 0.0f, payload[0], DecodeFloat(payload + 2));
}

bool TFixedWaveExamData::StoreSample(int index, const uint8_t* payload, int length) {
    auto l = lock();
    if (!InRange(index, Points) || !payload || length < 4) return false;
    TExamPoint& p = Points[static_cast<size_t>(index)];
    // The raw reading is passed through the cell correction for this point's wavelength and the
    // current cell before the ratio is formed from sample, reference and dark.
    p.Sample = ApplyCellCorrection(DecodeFloat(payload), p.X, CurrentCell).value;
    p.Ratio = ComputeRatio(p.Sample, p.Reference, p.Dark);
    ++Count;
    return true;
}

int TFixedWaveExamData::SamplePointIndex(int index, int x) const {
    auto l = lock();
    if (!InRange(index, Points)) return -1;
    if (Points[static_cast<size_t>(index)].X == x) return index;
    // Samples are taken as groups of n consecutive points starting at multiples of n; n is at
    // least 1 so a zero WaveCount cannot divide by zero. For example, n = 3 and index 7 scan
    // points 6 to 8.
    const size_t n = std::max<size_t>(WaveCount, 1);
    const size_t first = static_cast<size_t>(index) / n * n;
    for (size_t i = first; i < first + n && i < Points.size(); ++i)
        if (Points[i].X == x) return static_cast<int>(i);
    return -1;
}

// The wavelength argument is ignored; the dark belongs to the point the reference answer has just
// appended.
bool TFixedWaveExamData::StoreDark(int, const uint8_t* payload, int length) {
    auto l = lock();
    if (Points.empty() || !payload || length < 4) return false;
    Points.back().Dark = DecodeFloat(payload);
    return true;
}

void TFixedWaveExamData::RepeatReferenceBlock(int copies) {
    auto l = lock();
    const size_t n = WaveCount;
    // The whole block must lie inside the list; a zero or negative copy count appends nothing.
    if (referenceStart_ + n > Points.size()) return;
    for (int c = 0; c < copies; ++c)
        for (size_t i = 0; i < n; ++i) Points.push_back(ReferenceCopy(Points[referenceStart_ + i]));
}

bool TFixedWaveExamData::CopyReferenceForCells(int m, int n) {
    auto l = lock();
    // A positive n replaces WaveCount first, so the block length matches the run. The measured
    // block serves the first cell; for m = 4 cells and n = 3, 9 points are appended.
    if (n > 0) WaveCount = static_cast<uint16_t>(n);
    RepeatReferenceBlock(m - 1);
    return true;
}

bool TFixedWaveExamData::CopyStoredReferenceForCells(int m, int n) { return CopyReferenceForCells(m, n); }

bool TFixedWaveExamData::GetAbsPoint(int index, int& x, float& abs) const {
    auto l = lock();
    if (!InRange(index, Points)) return false;
    x = Points[static_cast<size_t>(index)].X;
    abs = RatioToAbs(Points[static_cast<size_t>(index)].Ratio);
    return true;
}

bool TFixedWaveExamData::GetTransPoint(int index, int& x, float& trans) const {
    auto l = lock();
    if (!InRange(index, Points)) return false;
    x = Points[static_cast<size_t>(index)].X;
    trans = RatioToTrans(Points[static_cast<size_t>(index)].Ratio);
    return true;
}

bool TFixedWaveExamData::GetReferencePoint(int index, int& x, float& dark, uint8_t& gainA, uint8_t& gainB,
                                           float& ref) const {
    // Reads the program-wide photometric zero table, not this run's points.
    InstrumentTables& t = Tables();
    auto tl = t.lock();
    if (!InRange(index, t.PhotoZeroTable)) return false;
    const TExamPoint& p = t.PhotoZeroTable[static_cast<size_t>(index)];
    x = p.X;
    dark = p.Dark;
    gainA = p.GainA;
    gainB = p.GainB;
    ref = p.Reference;
    return true;
}

std::optional<double> TFixedWaveExamData::Reading(int index, int resultType) const {
    auto l = lock();
    if (!InRange(index, Points)) return std::nullopt;
    return FixedWaveValue(Points[static_cast<size_t>(index)], resultType);
}

}  // namespace absorbix
