/*
 * Sets the instrument's lamp change-over wavelength with a one-command exam.
 */
#include "instrument/lamp_changeover_exam.h"

namespace absorbix {

TLampChangeoverWLExam::TLampChangeoverWLExam(std::shared_ptr<SerialPort> port,
                                             std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner)
    : TExam(std::move(port), std::move(instrument), owner) {
    ExamKind = ekWaveOps;
    ReadyAfterRun = 0;
}

void TLampChangeoverWLExam::BuildQueue() {
    ClearQueue();
    TExamCmd cmd;
    // ChangeoverWave is in tenths of nm, so 5000 sends 500.0 nm.
    Protocol.MakeSetSwitchLampPos(cmd, static_cast<uint16_t>(ChangeoverWave));
    Enqueue(cmd);
}

bool TLampChangeoverWLExam::Start() {
    // The queue is rebuilt on every Start and Restart, so it carries the ChangeoverWave current at
    // that moment.
    BuildQueue();
    return TExam::Start();
}

bool TLampChangeoverWLExam::Restart() {
    BuildQueue();
    return TExam::Restart();
}

}  // namespace absorbix
