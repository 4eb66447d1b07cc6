/*
 * Scales a raw reading by a cell correction factor taken from the cell correction table. The table
 * holds one block of corrWaves.size() references per cell. The factor is the block-0 reference at
 * the reading's wavelength index divided by the same entry in the cell's block. When no factor can
 * be formed, the raw value is returned as Skipped.
 */
#include "instrument/cell_correction.h"

#include "instrument/instrument_tables.h"
#include "records/exam_data.h"

namespace absorbix {

CellCorrectionResult ApplyCellCorrection(float raw, int wave, int cell, const TExamPointList& table,
                                         const std::vector<int>& corrWaves) {
    CellCorrectionResult r;
    r.value = raw;
    r.outcome = CellCorrectionResult::Skipped;
    const int64_t w = static_cast<int64_t>(corrWaves.size());
    // With no correction wavelengths or a negative cell, no block can be chosen.
    if (w == 0 || cell < 0) return r;
    const int64_t k = TExamData::CellCorrWaveIndex(wave, corrWaves);
    const int64_t j = k + w * cell;
    const int64_t n = static_cast<int64_t>(table.size());
    // With 3 wavelengths, cell 2 and index k = 1, j = 1 + 3 * 2 = 7, so the table needs at least 8
    // entries.
    if (k >= n || j >= n) return r;
    const float divisor = table[static_cast<size_t>(j)].Reference;
    // A zero reference gives no factor, and the raw value is kept.
    if (divisor == 0.0f) return r;
    r.factor = table[static_cast<size_t>(k)].Reference / divisor;
    r.value = raw * r.factor;
    r.outcome = CellCorrectionResult::Applied;
    return r;
}

CellCorrectionResult ApplyCellCorrection(float raw, int wave, int cell) {
    // The lock is held across the flag check and the lookup, so both see the same table.
    auto l = Tables().lock();
    const InstrumentTables& t = Tables();
    // With correction off, the raw value is returned with the result's default outcome.
    if (!t.CellCorrOn) {
        CellCorrectionResult r;
        r.value = raw;
        return r;
    }
    return ApplyCellCorrection(raw, wave, cell, t.CellCorrTable, t.CellCorrWaves);
}

}  // namespace absorbix
