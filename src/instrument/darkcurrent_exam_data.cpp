/*
 * Appends each dark measurement answer to the program-wide dark table.
 */
#include "instrument/darkcurrent_exam_data.h"

#include "instrument/instrument_tables.h"
#include "instrument/protocol.h"

namespace absorbix {

bool TDarkcurrentExamData::StoreSample(int index, const uint8_t* payload, int length) {
    // Answers shorter than the 4 bytes of the float are rejected and add no entry.
    if (length < 4) return false;
    auto l = Tables().lock();
    TExamPointList& table = Tables().DarkTable;
    TExamPoint p;
    p.X = 5000;
    // The gain is the entry count before the push. For example, the third answer on an emptied
    // table gets gain 2, in both GainA and GainB.
    p.GainA = static_cast<uint8_t>(table.size());
    p.GainB = p.GainA;
    p.Reference = DecodeFloat(payload);
    p.Dark = 0;
    table.push_back(p);
    return true;
}

}  // namespace absorbix
