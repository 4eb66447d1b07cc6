/*
 * Holds the shared helpers for converting measurements and the base TExamData's non-virtual
 * storage: a point list, saved copies and keys. Each list access takes the object's recursive
 * mutex, so a worker thread that stores points and a window that reads them see whole points.
 * Because the mutex is recursive, code that already holds lock(), such as a loader appending
 * points, can call these methods without deadlocking.
 */
#include "records/exam_data.h"

#include <algorithm>
#include <cmath>

namespace absorbix {

const char* DataModeName(int mode) {
    static const char* const names[] = {"Abs", "T%", "E", "R"};
    // Any mode outside 0..3 is named "Abs".
    return mode >= 0 && mode < 4 ? names[mode] : "Abs";
}

float ComputeRatio(float sample, float reference, float dark) {
    // A dark-corrected ratio: sample 60, reference 110 and dark 10 give 50/100 = 0.5. When
    // reference equals dark the quotient is infinite or NaN and the clamps below catch it.
    const float r = (sample - dark) / (reference - dark);
    if (r > 4.0f) return 4.0f;
    if (!(r >= -4.0f)) return -4.0f;  // also catches NaN
    return r;
}

// No light (a ratio of 0 or below) reads as the top of the scale; a ratio
// that is no number stays no number.
float RatioToAbs(float ratio) {
    if (std::isnan(ratio)) return ratio;
    // A ratio of 0.01 gives 2 and a ratio of 1 gives 0.
    return ratio > 0 ? -std::log10(ratio) : 4.0f;
}

// EndTime starts as the time of construction until a run or a load sets it.
TExamData::TExamData(uint8_t valueKind) : ValueKind(valueKind), EndTime(QDateTime::currentDateTime()) {}

TExamData::~TExamData() = default;

void TExamData::Clear() {
    auto l = lock();
    // Count and Points are reset together so that Count keeps matching the list length.
    Count = 0;
    Points.clear();
}

void TExamData::AddPoint(const TExamPoint& p) {
    auto l = lock();
    Points.push_back(p);
    ++Count;
}

bool TExamData::GainB(int index, uint8_t& gain) const {
    auto l = lock();
    if (!InRange(index, Points)) return false;
    gain = Points[static_cast<size_t>(index)].GainB;
    return true;
}

bool TExamData::GainA(int index, uint8_t& gain) const {
    auto l = lock();
    if (!InRange(index, Points)) return false;
    gain = Points[static_cast<size_t>(index)].GainA;
    return true;
}

// The copy is taken under the lock, so the caller gets a consistent snapshot to read without
// holding it.
void TExamData::CopyPointsTo(TExamPointList& out) const {
    auto l = lock();
    out = Points;
}

std::optional<TExamPoint> TExamData::StoredPoint(int index) const {
    auto l = lock();
    if (!InRange(index, Points)) return std::nullopt;
    return Points[static_cast<size_t>(index)];
}

void TExamData::SavePoints() {
    auto l = lock();
    SavedPoints = Points;
}

bool TExamData::HasKey(int32_t key) const {
    auto l = lock();
    return std::find(Keys.begin(), Keys.end(), key) != Keys.end();
}

// Only the first matching key is removed; false when the key is absent.
bool TExamData::RemoveKey(int32_t key) {
    auto l = lock();
    auto it = std::find(Keys.begin(), Keys.end(), key);
    if (it == Keys.end()) return false;
    Keys.erase(it);
    return true;
}

bool TExamData::GetPoint(int index, int& x, float& sample, float& ratio, uint8_t& gainB, uint8_t& gainA,
                         float& dark) const {
    auto l = lock();
    if (!InRange(index, Points)) return false;
    const TExamPoint& p = Points[static_cast<size_t>(index)];
    x = p.X;
    sample = p.Sample;
    ratio = p.Ratio;
    gainB = p.GainB;
    gainA = p.GainA;
    dark = p.Dark;
    return true;
}

// Formatted in the time zone EndTime carries.
QString TExamData::EndTimeText() const { return EndTime.toString(QStringLiteral("yyyy-MM-dd hh:mm")); }

// Wavelengths {400, 500, 400} with wave 400 give 2; wave 600 gives 0, the same as a match at the
// first position.
int TExamData::CellCorrWaveIndex(int wave, const std::vector<int>& corrWaves) {
    int k = 0;
    for (size_t i = 0; i < corrWaves.size(); ++i)
        if (corrWaves[i] == wave) k = static_cast<int>(i);
    return k;
}

}  // namespace absorbix
