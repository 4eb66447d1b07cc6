// The library's C entry points and its process-wide state: the data vector
// and the detector with the result of the last detection. Both objects are
// exported under their plain names as well. No exception leaves an entry
// point: a failure empties what it was building and the call returns 0.

#include <limits>

#include "data_vector.h"
#include "korvel_api.h"
#include "peak_detector.h"

extern "C" {
KORVEL_API absorbix::DataVector vector;
KORVEL_API absorbix::PeakDetector detector;
}

namespace {

constexpr double kDefaultThreshold = 0.2;
constexpr int32_t kDefaultWidth = 10;

int32_t ToCount(std::size_t n) {
    return n > static_cast<std::size_t>(std::numeric_limits<int32_t>::max()) ? std::numeric_limits<int32_t>::max()
                                                                             : static_cast<int32_t>(n);
}

}  // namespace

extern "C" {

KORVEL_API int32_t CAddDoubleData(const double* data, int32_t count) {
    try {
        return vector.Replace(data, count);
    } catch (...) {
        return 0;
    }
}

KORVEL_API int32_t CFlushData() {
    vector.Free();
    return vector.length();
}

KORVEL_API int32_t CDetectPeaks(int32_t kind, double threshold, int32_t width) {
    using absorbix::PeakDetector;
    const auto polarity =
        kind == korvel_api::kValleys ? PeakDetector::Polarity::Valleys : PeakDetector::Polarity::Peaks;
    try {
        return ToCount(
            detector.Detect(vector.data(), static_cast<std::size_t>(vector.length()), threshold, width, polarity));
    } catch (...) {
        detector.Clear();
        return 0;
    }
}

KORVEL_API int32_t CDetectPeaksE() {
    return CDetectPeaks(korvel_api::kPeaks, kDefaultThreshold, kDefaultWidth);
}

KORVEL_API uint8_t CGetPeak(int32_t index, double* amplitude, double* location, double* secondDerivative) {
    if (index < 0 || static_cast<std::size_t>(index) >= detector.count()) return 0;
    const auto i = static_cast<std::size_t>(index);
    if (amplitude) *amplitude = detector.amplitudes()[i];
    if (location) *location = detector.locations()[i];
    if (secondDerivative) *secondDerivative = detector.secondDerivatives()[i];
    return 1;
}

KORVEL_API double CSum(const double* data, int32_t count) {
    if (data == nullptr || count <= 0) return 0;
    long double sum = 0;
    int32_t i = 0;
    for (; i + 4 <= count; i += 4) sum = sum + data[i] + data[i + 1] + data[i + 2] + data[i + 3];
    for (; i < count; ++i) sum = sum + data[i];
    return static_cast<double>(sum);
}

KORVEL_API int32_t CGetLength() {
    return vector.length();
}

}  // extern "C"
