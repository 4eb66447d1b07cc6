#pragma once
// Initialization: one ctSelfTest; when the instrument announces c test
// items, c further answers are read without sending anything. Item results
// and the outcome reach the owner as messages (0x715, 0x716, 0x717, 0x602).

#include "instrument/exam.h"

namespace absorbix {

class TSelfTestExam : public TExam {
public:
    TSelfTestExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner);
    void BuildQueue() override;
    void QueueSelfTestItems(int count) override;
    bool Start() override;
};

}  // namespace absorbix
