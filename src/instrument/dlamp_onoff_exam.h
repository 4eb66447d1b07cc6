#pragma once
// Deuterium lamp: asks the lamp status (one ctGetLampStatus, answered with
// WM_LAMP_STATUS) or switches the lamp (one ctSwitchDeu, answered with
// WM_D2_ON or WM_D2_OFF), as the lamp request of the program-wide tables
// says when the queue is built.

#include "instrument/exam.h"

namespace absorbix {

class TDLampOnOffExam : public TExam {
public:
    TDLampOnOffExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner);
    void BuildQueue() override;
    bool Start() override;
    bool Restart() override;

protected:
    uint8_t RequestedLampOn() const override { return requestedOn_.load(); }

private:
    // The switch request taken when the queue was built, so a later change
    // of the request does not alter the answer of a switch in flight.
    std::atomic<uint8_t> requestedOn_{0};
};

}  // namespace absorbix
