/*
 * Moves the drive to WaveLength as a one-record run. Start and Restart rebuild the queue each
 * time, so a WaveLength changed between runs takes effect before the base class starts the worker.
 */
#include "instrument/goto_lambda_exam.h"

namespace absorbix {

TGotoLambdaExam::TGotoLambdaExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                                 ExamOwner* owner)
    : TExam(std::move(port), std::move(instrument), owner) {
    ExamKind = ekWaveOps;
    ReadyAfterRun = 0;
}

void TGotoLambdaExam::BuildQueue() {
    ClearQueue();
    TExamCmd cmd;
    Protocol.MakeSetWaveLength(cmd, static_cast<uint16_t>(WaveLength));
    Enqueue(cmd);
}

bool TGotoLambdaExam::Start() {
    BuildQueue();
    return TExam::Start();
}

bool TGotoLambdaExam::Restart() {
    BuildQueue();
    return TExam::Restart();
}

}  // namespace absorbix
