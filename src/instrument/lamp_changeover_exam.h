#pragma once
// Lamp change-over wavelength: one ctSetSwitchLampPos, answered with
// WM_SWITCHPOS_SET.

#include "instrument/exam.h"

namespace absorbix {

class TLampChangeoverWLExam : public TExam {
public:
    TLampChangeoverWLExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                          ExamOwner* owner);
    void BuildQueue() override;
    bool Start() override;
    bool Restart() override;

    int32_t ChangeoverWave = 5000;  // tenths of a nanometre
};

}  // namespace absorbix
