/*
 * Runs the cell correction on the instrument. The constructor sets an absorbance run whose data
 * object appends each reference answer to CellCorrTable. Start and Restart each empty that table
 * before rebuilding the queue from Param, so a retried run never adds to an earlier run's
 * readings. BuildQueue sets speed 1, then for each cell selects it (and reads it back when the
 * model confirms cells), and for each wavelength sets it, reads it back and takes a %T reading.
 * The prompted-reference scheme adds a reference prompt before the first cell and a sample prompt
 * after it.
 */
#include "instrument/cell_emendation_exam.h"

#include "instrument/cell_emendation_exam_data.h"
#include "instrument/instrument_tables.h"

namespace absorbix {

TCellEmendationExam::TCellEmendationExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                                         ExamOwner* owner)
    : TExam(std::move(port), std::move(instrument), owner) {
    ExamKind = ekConnect;  // the correction run leaves the kind at 0
    DataMode = dmAbs;
    Data = std::make_unique<TCellEmendationExamData>();
}

void TCellEmendationExam::BuildQueue() {
    ClearQueue();
    const TModelCapabilities caps = capabilities();
    // ClearQueue has already run, so an empty wavelength list or a model without a correction
    // scheme leaves an empty queue.
    if (Param.Waves.empty() || caps.Correction == TCorrectionScheme::None) return;
    const bool promptedReference = caps.Correction == TCorrectionScheme::PromptedReference;

    TExamCmd cmd;
    auto measureCell = [&](int cell) {
        Protocol.MakeSetSampleCellPos(cmd, static_cast<uint8_t>(cell));
        Enqueue(cmd);
        if (caps.CorrectionConfirmsCell()) {
            Protocol.MakeGetSampleCellPos(cmd);
            Enqueue(cmd);
        }
        for (int w : Param.Waves) {
            Protocol.MakeSetWaveLength(cmd, static_cast<uint16_t>(w));
            Enqueue(cmd);
            Protocol.MakeGetWaveLength(cmd);
            Enqueue(cmd);
            Protocol.MakePercentT(cmd);
            Enqueue(cmd);
        }
    };

    Protocol.MakeSetSpeed(cmd, 1);
    Enqueue(cmd);
    if (promptedReference) {
        Protocol.MakePromptReference(cmd);
        Enqueue(cmd);
    }
    // Each cell adds 1 selection command, 1 more when the model confirms cells, and 3 per
    // wavelength. With Cells {1,2,3} and Waves {6500,7500}, that is 3 × 7 = 21 commands after the
    // speed command, or 24 with confirmation.
    for (size_t i = 0; i < Param.Cells.size(); ++i) {
        measureCell(Param.Cells[i]);
        // The first cell holds the reference; the sample goes in before the
        // other cells are measured.
        if (promptedReference && i == 0) {
            Protocol.MakePromptSample(cmd);
            Enqueue(cmd);
        }
    }
}

bool TCellEmendationExam::Start() {
    {
        // The lock is held only for the clear, in its own scope. It is released before the run
        // starts, whose answers append to the same table under the same lock.
        auto l = Tables().lock();
        Tables().CellCorrTable.clear();
    }
    BuildQueue();
    return TExam::Start();
}

bool TCellEmendationExam::Restart() {
    {
        auto l = Tables().lock();
        Tables().CellCorrTable.clear();
    }
    BuildQueue();
    return TExam::Restart();
}

std::vector<int32_t> TCellEmendationExam::CellListFromCount(int typeId, int cellCount, int n) {
    return CapabilitiesOf(typeId).CorrectionCells(cellCount, n);
}

}  // namespace absorbix
