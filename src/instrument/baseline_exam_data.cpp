#include "instrument/baseline_exam_data.h"

#include <cmath>

#include "instrument/instrument_tables.h"
#include "instrument/protocol.h"

namespace absorbix {

TBaselineExamData::ReflectGain TBaselineExamData::ReflectGainFor(uint8_t gain, double displayMax) {
    // L = log2(2^g * 100 / DisplayMax), in single precision. A display range
    // without a positive upper end gives no usable L: keep gain 0, factor 1.
    if (!(displayMax > 0)) return {0, 1.0f};
    const float l = std::log2(std::ldexp(1.0f, gain) * 100.0f / static_cast<float>(displayMax));
    if (!std::isfinite(l) || !(l > 0)) return {0, 1.0f};
    // Nearest integer, halves to even (the default rounding mode).
    const float d = std::nearbyint(l);
    const int di = d > 255.0f ? 255 : static_cast<int>(d);
    return {static_cast<uint8_t>(di), std::ldexp(1.0f, static_cast<int>(gain) - di)};
}

bool TBaselineExamData::StoreReference(int x, const uint8_t* payload, int length) {
    if (length < 6) return false;
    TExamPoint p;
    p.X = static_cast<int16_t>(x);
    p.GainA = payload[0];
    p.GainB = payload[1];
    p.Reference = DecodeFloat(payload + 2);
    p.Dark = 0;
    if (DataMode == dmReflect) {
        const ReflectGain r = ReflectGainFor(payload[0], DisplayMax);
        p.GainA = r.gainA;
        p.Factor = r.factor;
        p.Reference *= r.factor;
    }
    auto l = Tables().lock();
    Tables().SpecBaseline.push_back(p);
    return true;
}

}  // namespace absorbix
