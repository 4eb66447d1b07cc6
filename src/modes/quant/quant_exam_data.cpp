/*
 * Supplies reference points for a quantitative run from the program-wide quantitative zero table,
 * under that table's own lock, copying one entry into the out-parameters.
 */
#include "modes/quant/quant_exam_data.h"

#include "instrument/instrument_tables.h"

namespace absorbix {

bool TQuantExamData::GetReferencePoint(int index, int& x, float& dark, uint8_t& gainA, uint8_t& gainB,
                                       float& ref) const {
    InstrumentTables& t = Tables();
    auto tl = t.lock();
    // An index out of range returns false and leaves every output untouched.
    if (!InRange(index, t.QuantZeroTable)) return false;
    const TExamPoint& p = t.QuantZeroTable[static_cast<size_t>(index)];
    x = p.X;
    dark = p.Dark;
    gainA = p.GainA;
    gainB = p.GainB;
    ref = p.Reference;
    return true;
}

}  // namespace absorbix
