#pragma once
// One measurement point, shared by every mode.

#include <cmath>
#include <cstdint>
#include <vector>

namespace absorbix {

struct TExamPoint {
    int16_t X = 0;        // wavelength, tenths of a nanometre
    int32_t Time = 0;     // time or step of a time-series point
    uint8_t GainB = 0;    // gain B reported with the reference
    float Reference = 0;  // reference value (ctPercentT)
    uint8_t GainA = 0;    // gain A reported with the reference
    float Sample = 0;     // sample value (ctSingleExam / ctDoubleExam)
    float Ratio = 0;      // transmittance as a fraction; energy in "E" mode
    float Dark = 0;       // dark value, 0 when none
    float Factor = 1;     // "R" mode gain correction factor

    bool operator==(const TExamPoint&) const = default;
};

using TExamPointList = std::vector<TExamPoint>;

// Data modes shared by runs, data and parameter records.
enum TDataMode : uint8_t { dmAbs = 0, dmTrans = 1, dmEnergy = 2, dmReflect = 3 };
const char* DataModeName(int mode);  // "Abs", "T%", "E", "R"

// (sample - dark) / (reference - dark) in single precision, clamped to
// [-4, 4]; anything that is not at least -4 (a NaN included) becomes -4.
float ComputeRatio(float sample, float reference, float dark);
// -log10(ratio) for ratio > 0, else 4.
float RatioToAbs(float ratio);
inline float RatioToTrans(float ratio) { return ratio * 100.0f; }
inline float FractionFromPercent(float v) { return v / 100.0f; }
inline float FractionFromAbs(float v) { return std::pow(10.0f, -v); }

}  // namespace absorbix
