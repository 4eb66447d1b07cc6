// The peak library's entry points, compiled in. The input gives the kind,
// the threshold, the fit width and then the data as doubles (NaN and
// infinities included). Whatever they are, a detection returns, every
// result it reports can be fetched, and nothing past the results can.
#include <cmath>
#include <vector>

#include "fuzz_files.h"
#include "fuzz_input.h"
#include "korvel/korvel_api.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    absorbix::fuzz::FuzzInput in(data, size);
    const int32_t kind = in.take<uint8_t>() % 3;
    const double threshold = in.take<double>();
    const int32_t width = in.take<int32_t>();
    std::vector<double> values(in.remaining() / sizeof(double));
    for (double& v : values) v = in.take<double>();

    const int32_t count = static_cast<int32_t>(values.size());
    if (CAddDoubleData(values.empty() ? nullptr : values.data(), count) != count)
        absorbix::fuzz::Fail("the data vector holds what was added");
    if (CGetLength() != count) absorbix::fuzz::Fail("the length is the count added");
    (void)CSum(values.data(), count);
    const int32_t found = kind == 2 ? CDetectPeaksE() : CDetectPeaks(kind, threshold, width);
    if (found < 0 || (found > 0 && found > count)) absorbix::fuzz::Fail("a detection finds at most one mark per point");
    for (int32_t i = 0; i < found; ++i) {
        double amplitude = 0, location = 0, second = 0;
        if (CGetPeak(i, &amplitude, &location, &second) != 1) absorbix::fuzz::Fail("every result can be fetched");
        if (!(location >= 0 && location <= count - 1)) absorbix::fuzz::Fail("a mark lies within the data");
    }
    double unused = 0;
    if (CGetPeak(found, &unused, &unused, &unused) != 0 || CGetPeak(-1, nullptr, nullptr, nullptr) != 0)
        absorbix::fuzz::Fail("nothing past the results can be fetched");
    CFlushData();
    return 0;
}
