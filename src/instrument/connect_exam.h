#pragma once
// Connect: one ctConnect with the instrument's serial number. The answer
// sets the link byte and posts WM_EXAM_CONNECTED.

#include "instrument/exam.h"

namespace absorbix {

class TConnectExam : public TExam {
public:
    TConnectExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner);
    void BuildQueue() override;
    bool Start() override;
};

}  // namespace absorbix
