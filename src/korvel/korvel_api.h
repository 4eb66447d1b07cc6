#pragma once
// The C interface of the KORVEL peak detection library. The program does not
// link the library: it loads it at run time and looks these names up, so the
// function pointer types below are what a caller binds to.
//
// State is process-wide: one data vector (filled by CAddDoubleData, emptied by
// CFlushData) and the result of the last detection (replaced by every
// CDetectPeaks / CDetectPeaksE). Values cross only by copy. The functions are
// not thread-safe; callers use them from one thread at a time.

#include <cstdint>

#if defined(KORVEL_BUILDING)
#define KORVEL_API __attribute__((visibility("default")))
#else
#define KORVEL_API
#endif

extern "C" {

// Replaces the data vector with count values copied from data and returns the
// new length. A null pointer or a count below 1 leaves the vector empty.
KORVEL_API int32_t CAddDoubleData(const double* data, int32_t count);
// Empties the data vector; returns its length, 0.
KORVEL_API int32_t CFlushData();
// Runs a detection over the data vector: valleys for kind 1, peaks for any
// other kind. Peaks need a fitted amplitude >= threshold, valleys one <=
// threshold. width is the number of points of each fit (below 3 counts as 3).
// Returns the number found; 0 also when the detection fails.
KORVEL_API int32_t CDetectPeaks(int32_t kind, double threshold, int32_t width);
// CDetectPeaks(0, 0.2, 10).
KORVEL_API int32_t CDetectPeaksE();
// Writes the index-th result of the last detection and returns 1; returns 0
// and writes nothing for an index outside 0 .. count-1. Null output pointers
// are skipped.
KORVEL_API uint8_t CGetPeak(int32_t index, double* amplitude, double* location, double* secondDerivative);
// Sum of count values, accumulated in extended precision, four at a time in
// order. 0 for no values, a null pointer or a negative count.
KORVEL_API double CSum(const double* data, int32_t count);
// Length of the data vector.
KORVEL_API int32_t CGetLength();
}

namespace korvel_api {
using AddDoubleDataFn = int32_t (*)(const double*, int32_t);
using FlushDataFn = int32_t (*)();
using DetectPeaksFn = int32_t (*)(int32_t, double, int32_t);
using DetectPeaksEFn = int32_t (*)();
using GetPeakFn = uint8_t (*)(int32_t, double*, double*, double*);
using SumFn = double (*)(const double*, int32_t);
using GetLengthFn = int32_t (*)();

// Detection kinds of CDetectPeaks.
inline constexpr int32_t kPeaks = 0;
inline constexpr int32_t kValleys = 1;
}  // namespace korvel_api
