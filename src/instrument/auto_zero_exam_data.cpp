/*
 * Stores zeroing results in the program-wide zero tables. PrepareZeroPoints appends a kinetics
 * time axis, and StoreReference either writes each answer into every point of that axis or appends
 * it to the other three zero tables.
 */
#include "instrument/auto_zero_exam_data.h"

#include "instrument/instrument_tables.h"
#include "instrument/protocol.h"

namespace absorbix {

bool TAutoZeroExamData::PrepareZeroPoints(int step, int end, int repeat) {
    auto l = Tables().lock();
    TExamPointList& table = Tables().KinZeroTable;
    for (int r = 0; r < repeat; ++r) {
        // t is 64-bit, so t += step cannot overflow near a large end. Step 10, end 30 and repeat 2
        // append times 0, 10, 20, 30 twice, which is 8 points. Nothing is cleared here, so callers
        // clear the table first.
        for (int64_t t = 0; t <= end; t += step) {
            TExamPoint p;
            p.Time = static_cast<int32_t>(t);
            table.push_back(p);
            // A step of 0 or less stops each repeat after t = 0, so the loop still ends.
            if (step <= 0) break;
        }
    }
    return true;
}

bool TAutoZeroExamData::StoreReference(int x, const uint8_t* payload, int length) {
    // The payload holds two gain bytes and then a float at offset 2; a shorter payload is rejected
    // without changing any table.
    if (length < 6) return false;
    const uint8_t gainA = payload[0];
    const uint8_t gainB = payload[1];
    const float value = DecodeFloat(payload + 2);
    auto l = Tables().lock();
    InstrumentTables& t = Tables();
    // An empty kinetics table decides the mode, so a start that leaves kinetics points behind
    // would route all later answers to them.
    if (t.KinZeroTable.empty()) {
        TExamPoint p;
        p.X = static_cast<int16_t>(x);
        p.GainA = gainA;
        p.GainB = gainB;
        p.Reference = value;
        p.Dark = 0;
        t.PhotoZeroTable.push_back(p);
        t.QuantZeroTable.push_back(p);
        t.DnaZeroTable.push_back(p);
    } else {
        for (TExamPoint& p : t.KinZeroTable) {
            p.GainA = gainA;
            p.GainB = gainB;
            p.Reference = value;
            p.Dark = 0;
        }
    }
    return true;
}

}  // namespace absorbix
