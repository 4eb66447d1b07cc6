#pragma once
// Go to a wavelength: one ctSetWaveLength. The owner hears only
// WM_EXAM_DONE once the instrument has answered.

#include "instrument/exam.h"

namespace absorbix {

class TGotoLambdaExam : public TExam {
public:
    TGotoLambdaExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner);
    void BuildQueue() override;
    bool Start() override;
    bool Restart() override;

    int32_t WaveLength = 5000;  // target, tenths of a nanometre
};

}  // namespace absorbix
