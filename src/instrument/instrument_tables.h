#pragma once
// Program-wide tables that live from the main window's creation to shut-down:
// the zero tables and their inputs, the spectrum baseline, the dark-current
// table, the cell correction, and the deuterium lamp request.
//
// Runs fill these tables on their worker thread while windows read them
// between messages: take lock() around every access.

#include <cstdint>
#include <mutex>
#include <vector>

#include "records/exam_point.h"

namespace absorbix {

struct InstrumentTables {
    // Zero tables and the inputs the zeroing run reads.
    TExamPointList PhotoZeroTable;
    TExamPointList QuantZeroTable;
    TExamPointList KinZeroTable;
    TExamPointList DnaZeroTable;
    std::vector<int> PhotoZeroCells;
    std::vector<int> PhotoZeroWaves;
    std::vector<int> QuantZeroCells;
    std::vector<int> QuantZeroWaves;  // wavelength list of the quantitative zero parameters
    std::vector<int> KinZeroCells;
    int KinZeroWave = 0;               // tenths of nm
    int KinZeroStep = 0;               // time step
    int KinZeroTime = 0;               // end time
    std::vector<int> DnaZeroCells;
    std::vector<int> DnaZeroWaves;

    // Spectrum baseline and its inputs (range in tenths of nm).
    TExamPointList SpecBaseline;
    std::vector<int> SpecBaseCells;
    int SpecBaseStart = 2000;
    int SpecBaseEnd = 11000;
    int SpecBaseStep = 10;

    // Dark current: one entry per gain 0..7.
    TExamPointList DarkTable;

    // Cell correction.
    bool CellCorrOn = false;
    TExamPointList CellCorrTable;
    std::vector<int> CellCorrWaves;
    std::vector<int> CellCorrCells;

    // Deuterium lamp request set by the lamp dialog: 1 = ask the status,
    // 0 = switch; and the requested state (1 on, 0 off).
    uint8_t LampQuery = 1;
    uint8_t LampSwitchOn = 1;

    std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(mutex_); }
    // Empties every table and input (program start and tests).
    void reset() {
        auto l = lock();
        const InstrumentTables empty;
        *this = empty;
    }

    InstrumentTables() = default;
    InstrumentTables& operator=(const InstrumentTables& o) {
        PhotoZeroTable = o.PhotoZeroTable;
        QuantZeroTable = o.QuantZeroTable;
        KinZeroTable = o.KinZeroTable;
        DnaZeroTable = o.DnaZeroTable;
        PhotoZeroCells = o.PhotoZeroCells;
        PhotoZeroWaves = o.PhotoZeroWaves;
        QuantZeroCells = o.QuantZeroCells;
        QuantZeroWaves = o.QuantZeroWaves;
        KinZeroCells = o.KinZeroCells;
        KinZeroWave = o.KinZeroWave;
        KinZeroStep = o.KinZeroStep;
        KinZeroTime = o.KinZeroTime;
        DnaZeroCells = o.DnaZeroCells;
        DnaZeroWaves = o.DnaZeroWaves;
        SpecBaseline = o.SpecBaseline;
        SpecBaseCells = o.SpecBaseCells;
        SpecBaseStart = o.SpecBaseStart;
        SpecBaseEnd = o.SpecBaseEnd;
        SpecBaseStep = o.SpecBaseStep;
        DarkTable = o.DarkTable;
        CellCorrOn = o.CellCorrOn;
        CellCorrTable = o.CellCorrTable;
        CellCorrWaves = o.CellCorrWaves;
        CellCorrCells = o.CellCorrCells;
        LampQuery = o.LampQuery;
        LampSwitchOn = o.LampSwitchOn;
        return *this;
    }
    InstrumentTables(const InstrumentTables&) = delete;

private:
    mutable std::recursive_mutex mutex_;
};

// The one set of tables of this program.
InstrumentTables& Tables();

}  // namespace absorbix
