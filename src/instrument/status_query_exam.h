#pragma once
// Asks the instrument where its wavelength drive stands and, where the
// model has a deuterium lamp to control, the lamp status: ctGetWaveLength,
// ctGetLampStatus. Both only read; the engine keeps the answers in the
// instrument's known state (and posts WM_LAMP_STATUS as for any status
// answer). The instrument leaves the run as ready as it entered it.

#include "instrument/exam.h"

namespace absorbix {

class TStatusQueryExam : public TExam {
public:
    TStatusQueryExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner);
    void BuildQueue() override;
    bool Start() override;
    bool Restart() override;
};

}  // namespace absorbix
