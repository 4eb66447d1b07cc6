/*
 * Gives each message number its symbolic name for logs, and moves values into and out of the
 * 64-bit message parameters. ScaledValue carries a double as a truncated fixed-point count (x
 * 100000), while FloatBits and FloatFromBits carry a float as its raw 32-bit pattern. The
 * functions share no state and may be called from any thread.
 */
#include "instrument/exam_messages.h"

#include <bit>
#include <cmath>

namespace absorbix {

// The returned pointer is to a string literal, so it stays valid; any number without a case here,
// including an ExamMessageId added later, comes back as "WM_?".
const char* ExamMessageName(uint32_t id) {
    switch (id) {
    case WM_EXAM_STEP: return "WM_EXAM_STEP";
    case WM_EXAM_DONE: return "WM_EXAM_DONE";
    case WM_EXAM_CONNECTED: return "WM_EXAM_CONNECTED";
    case WM_EXAM_INIT_OK: return "WM_EXAM_INIT_OK";
    case WM_ASK_REFER_POS: return "WM_ASK_REFER_POS";
    case WM_ASK_SAMPLE_POS: return "WM_ASK_SAMPLE_POS";
    case WM_EXAM_CONTINUE: return "WM_EXAM_CONTINUE";
    case WM_EXAM_POINT: return "WM_EXAM_POINT";
    case WM_EXAM_FORMULA: return "WM_EXAM_FORMULA";
    case WM_QUANT_CONC: return "WM_QUANT_CONC";
    case WM_QUANT_CURVE: return "WM_QUANT_CURVE";
    case WM_QUANT_ABS: return "WM_QUANT_ABS";
    case WM_QUANT_WAVES: return "WM_QUANT_WAVES";
    case WM_QUANT_METHOD: return "WM_QUANT_METHOD";
    case WM_ASK_REFERENCE: return "WM_ASK_REFERENCE";
    case WM_ASK_SAMPLE: return "WM_ASK_SAMPLE";
    case WM_ZEROING_START: return "WM_ZEROING_START";
    case WM_CELL_DONE: return "WM_CELL_DONE";
    case WM_ZEROING_DONE: return "WM_ZEROING_DONE";
    case WM_SELFTEST_SHOW: return "WM_SELFTEST_SHOW";
    case WM_SELFTEST_ITEM: return "WM_SELFTEST_ITEM";
    case WM_SELFTEST_FAIL: return "WM_SELFTEST_FAIL";
    case WM_ASK_WAVELENGTH: return "WM_ASK_WAVELENGTH";
    case WM_ASK_BLACK: return "WM_ASK_BLACK";
    case WM_D2_ON: return "WM_D2_ON";
    case WM_D2_OFF: return "WM_D2_OFF";
    case WM_REFERENCE_POINT: return "WM_REFERENCE_POINT";
    case WM_SWITCHPOS_SET: return "WM_SWITCHPOS_SET";
    case WM_LAMP_STATUS: return "WM_LAMP_STATUS";
    case WM_SHOW_WAIT: return "WM_SHOW_WAIT";
    case WM_EXAM_LINK_LOST: return "WM_EXAM_LINK_LOST";
    default: return "WM_?";
    }
}

// Worked cases: 1.234567 gives 123456.7, truncated to 123456; -0.000009 gives -0.9, truncated to
// 0; 30000.0 gives 3e9, pinned to 2147483647; infinity passes trunc unchanged and is pinned the
// same way.
int64_t ScaledValue(double value) {
    // A message parameter holds 32 bits: values beyond it are pinned to its
    // ends, and a value that is not a number travels as 0 (a conversion of
    // one would otherwise be undefined).
    const double scaled = std::trunc(value * 100000.0);
    if (std::isnan(scaled)) return 0;
    constexpr double kMax = 2147483647.0;
    if (scaled >= kMax) return static_cast<int64_t>(kMax);
    // -kMax - 1 is -2147483648, which a double holds exactly, so the lower pin is exact.
    if (scaled <= -kMax - 1) return static_cast<int64_t>(-kMax - 1);
    return static_cast<int64_t>(scaled);
}

// The pattern is zero-extended, so a negative float still gives a non-negative int64: its sign
// lands in bit 31, not bit 63.
int64_t FloatBits(float value) { return static_cast<int64_t>(std::bit_cast<uint32_t>(value)); }

// Only the low 32 bits are used, so FloatFromBits(FloatBits(x)) returns x bit for bit, NaN
// payloads included.
float FloatFromBits(int64_t bits) { return std::bit_cast<float>(static_cast<uint32_t>(bits)); }

}  // namespace absorbix
