/*
 * Gives every caller the same InstrumentTables object, created on first call.
 */
#include "instrument/instrument_tables.h"

namespace absorbix {

InstrumentTables& Tables() {
    static InstrumentTables tables;
    return tables;
}

}  // namespace absorbix
