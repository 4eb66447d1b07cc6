/*
 * Turns each reference answer into one CellCorrTable entry: the two gain bytes, then a float
 * decoded from byte 2 on, with X set to the given wavelength and Dark set to 0.
 */
#include "instrument/cell_emendation_exam_data.h"

#include "instrument/instrument_tables.h"
#include "instrument/protocol.h"

namespace absorbix {

bool TCellEmendationExamData::StoreReference(int x, const uint8_t* payload, int length) {
    // An answer shorter than 6 bytes adds nothing and returns false.
    if (length < 6) return false;
    TExamPoint p;
    p.X = static_cast<int16_t>(x);
    p.GainA = payload[0];
    p.GainB = payload[1];
    p.Reference = DecodeFloat(payload + 2);
    p.Dark = 0;
    auto l = Tables().lock();
    Tables().CellCorrTable.push_back(p);
    return true;
}

}  // namespace absorbix
