#include "instrument/cell_emendation_exam.h"

#include <algorithm>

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
    const int typeId = profileTypeId();
    if (Param.Waves.empty() || (typeId != 70 && typeId != 40 && typeId != 11)) return;

    TExamCmd cmd;
    auto measureCell = [&](int cell) {
        Protocol.MakeSetSampleCellPos(cmd, static_cast<uint8_t>(cell));
        Enqueue(cmd);
        if (typeId != 70) {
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
    if (typeId == 11) {
        Protocol.MakePromptReference(cmd);
        Enqueue(cmd);
    }
    for (size_t i = 0; i < Param.Cells.size(); ++i) {
        measureCell(Param.Cells[i]);
        // Model 11: the first cell holds the reference; the sample goes in
        // before the other cells are measured.
        if (typeId == 11 && i == 0) {
            Protocol.MakePromptSample(cmd);
            Enqueue(cmd);
        }
    }
}

bool TCellEmendationExam::Start() {
    {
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
    std::vector<int32_t> cells;
    n = std::max(n, 0);
    switch (typeId) {
        case 11:
            for (int c = 1; c <= std::min(n, cellCount); ++c) cells.push_back(c);
            break;
        case 40:
            cells.push_back(cellCount);
            for (int c = 1; c <= std::min(n, cellCount - 1); ++c) cells.push_back(c);
            break;
        case 70:
            for (int c = 0; c <= n; ++c) cells.push_back(c);
            break;
        default: break;
    }
    return cells;
}

}  // namespace absorbix
