/*
 * Connect run: kind ekConnect with ReadyAfterRun 0, and a queue rebuilt on every Start that holds
 * a single connect command.
 */
#include "instrument/connect_exam.h"

namespace absorbix {

TConnectExam::TConnectExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                           ExamOwner* owner)
    : TExam(std::move(port), std::move(instrument), owner) {
    ExamKind = ekConnect;
    ReadyAfterRun = 0;
}

void TConnectExam::BuildQueue() {
    ClearQueue();
    TExamCmd cmd;
    // With no instrument record, serial number 0 is sent. The type id comes from the profile, and
    // 1 is a fixed argument.
    Protocol.MakeConnect(cmd, profileTypeId(), 1, Instrument ? Instrument->SerialNo : 0);
    Enqueue(cmd);
}

bool TConnectExam::Start() {
    BuildQueue();
    return TExam::Start();
}

}  // namespace absorbix
