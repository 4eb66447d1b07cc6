#pragma once
// Cell correction ("Cell Emendation"): measures every cell of Param.Cells at
// every wavelength of Param.Waves and keeps the readings in CellCorrTable.
// The queue follows the model's correction scheme; models without one, or
// no wavelength, queue nothing.

#include "instrument/cell_emn_param.h"
#include "instrument/exam.h"

namespace absorbix {

class TCellEmendationExam : public TExam {
public:
    TCellEmendationExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner);
    void BuildQueue() override;
    // Empties CellCorrTable, builds the queue and starts.
    bool Start() override;
    // The same for a run object that is started again (the correction
    // dialog retries with Restart after a start that could not open the
    // port): the queue follows the parameters as they are now.
    bool Restart() override;

    // The cells a correction of n cells measures, in order, by the model's
    // correction scheme (TModelCapabilities::CorrectionCells).
    static std::vector<int32_t> CellListFromCount(int typeId, int cellCount, int n);

    TCellEmnParam Param;
};

}  // namespace absorbix
