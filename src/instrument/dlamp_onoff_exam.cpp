/*
 * Queues one lamp command read from the program-wide tables: a status query when the lamp request
 * asks for one, otherwise a switch. Start and Restart rebuild the queue first, so each run uses
 * the current request.
 */
#include "instrument/dlamp_onoff_exam.h"

#include "instrument/instrument_tables.h"

namespace absorbix {

TDLampOnOffExam::TDLampOnOffExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                                 ExamOwner* owner)
    : TExam(std::move(port), std::move(instrument), owner) {
    ExamKind = ekDLamp;
    ReadyAfterRun = 1;
}

void TDLampOnOffExam::BuildQueue() {
    ClearQueue();
    uint8_t query, on;
    {
        auto l = Tables().lock();
        query = Tables().LampQuery;
        on = Tables().LampSwitchOn;
    }
    TExamCmd cmd;
    if (query == 1) {
        Protocol.MakeGetLampStatus(cmd);
    } else {
        // Any switch value other than 1 is kept as off.
        requestedOn_ = on == 1 ? 1 : 0;
        Protocol.MakeSwitchDeu(cmd, on);
    }
    Enqueue(cmd);
}

bool TDLampOnOffExam::Start() {
    BuildQueue();
    return TExam::Start();
}

bool TDLampOnOffExam::Restart() {
    BuildQueue();
    return TExam::Restart();
}

}  // namespace absorbix
