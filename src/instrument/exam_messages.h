#pragma once
// Messages between runs and their owning windows. The numbers are the
// program's message numbers; they travel as ExamMessage values posted to the
// owner's thread.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace absorbix {

enum ExamMessageId : uint32_t {
    WM_EXAM_STEP = 0x500,        // one queue entry done (ignored)
    WM_EXAM_DONE = 0x501,        // queue empty, run finished
    WM_EXAM_CONNECTED = 0x600,   // ctConnect answered
    WM_EXAM_INIT_OK = 0x602,     // initialization passed
    WM_ASK_REFER_POS = 0x700,    // put the reference cell in place by hand
    WM_ASK_SAMPLE_POS = 0x701,   // put sample cell wParam in place by hand
    WM_EXAM_CONTINUE = 0x702,    // owner -> run: resume
    WM_EXAM_POINT = 0x703,       // a data point: wParam x, lParam value x 100000
    WM_EXAM_FORMULA = 0x704,     // a formula result
    // An unknown's concentration: wParam the solution's number from 1,
    // lParam C x 100000 rounded (halves to even), value C; no value (and
    // `text` the reason) when there is none. index the solution from 0.
    WM_QUANT_CONC = 0x705,
    // A loaded page's curve is set: wParam 1 with a curve, 0 without;
    // `text` says why a fit over the loaded standards failed.
    WM_QUANT_CURVE = 0x708,
    WM_ASK_REFERENCE = 0x709,    // put the reference in
    WM_ASK_SAMPLE = 0x70A,       // put the sample in
    WM_ZEROING_START = 0x70B,    // zeroing begins
    WM_CELL_DONE = 0x70C,        // the scan of one sample cell is complete
    WM_ZEROING_DONE = 0x70D,     // zeroing complete
    WM_SELFTEST_SHOW = 0x715,    // item results follow
    WM_SELFTEST_ITEM = 0x716,    // wParam item, lParam error flag
    WM_SELFTEST_FAIL = 0x717,    // an item failed
    WM_ASK_WAVELENGTH = 0x71A,   // set the wavelength by hand
    WM_ASK_BLACK = 0x71B,        // put the black block in
    WM_D2_ON = 0x71C,            // deuterium lamp switched on
    WM_D2_OFF = 0x71D,           // deuterium lamp switched off
    // An absorbance formula's value: wParam the formula, lParam A x 100000
    // truncated, value A (no value when the formula has none), index the
    // solution from 0.
    WM_QUANT_ABS = 0x721,
    WM_QUANT_WAVES = 0x722,      // a quantitative file was loaded; wParam its wavelength count
    WM_REFERENCE_POINT = 0x727,  // reference point measured; wParam wavelength
    WM_SWITCHPOS_SET = 0x728,    // lamp change-over wavelength accepted
    WM_LAMP_STATUS = 0x731,      // wParam lamp status byte
    WM_SHOW_WAIT = 0x732,        // show a "please wait" box (spectrum window)
    WM_QUANT_METHOD = 0x733,     // a quantitative method was loaded; as WM_QUANT_CURVE

    // The link to the instrument failed during a run (port hung up, write
    // failed, no valid answer to a command after its retries). The run has
    // ended; `text` says what happened.
    WM_EXAM_LINK_LOST = 0x7F0,
};

struct ExamMessage {
    uint32_t id = 0;
    int64_t wParam = 0;
    int64_t lParam = 0;
    std::string text;  // WM_EXAM_LINK_LOST: what happened; a value message without a value: why
    // The value that lParam carries scaled (x 100000) or as float bits, at
    // full precision and unclamped; not a number when the message has none.
    double value = std::numeric_limits<double>::quiet_NaN();
    // Point messages: the index of the point in the list the message is
    // about (the run's data for live points, the converted list for
    // conversions, the curve for peaks); -1 otherwise.
    int32_t index = -1;

    bool hasValue() const { return !std::isnan(value); }
};

const char* ExamMessageName(uint32_t id);

// Value x 100000 truncated toward zero, as carried in lParam; pinned to the
// 32-bit range, 0 for a value that is not a number.
int64_t ScaledValue(double value);
// The single-precision bit pattern of a value, as some runs carry it.
int64_t FloatBits(float value);
float FloatFromBits(int64_t bits);

}  // namespace absorbix
