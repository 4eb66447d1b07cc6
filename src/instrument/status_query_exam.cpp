/*
 * Queues only read-only queries, chosen by the model's capabilities. Start and Restart rebuild the
 * queue every time. They set ReadyAfterRun from whether the instrument is ready at that moment, so
 * the run leaves it as it found it.
 */
#include "instrument/status_query_exam.h"

namespace absorbix {

TStatusQueryExam::TStatusQueryExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                                   ExamOwner* owner)
    : TExam(std::move(port), std::move(instrument), owner) {}

void TStatusQueryExam::BuildQueue() {
    ClearQueue();
    const TModelCapabilities caps = capabilities();
    TExamCmd cmd;
    // A drive set by hand has nothing to report.
    if (!caps.ManualWavelength) {
        Protocol.MakeGetWaveLength(cmd);
        Enqueue(cmd);
    }
    if (caps.OffersLampControls) {
        Protocol.MakeGetLampStatus(cmd);
        Enqueue(cmd);
    }
}

bool TStatusQueryExam::Start() {
    BuildQueue();
    ReadyAfterRun = Instrument && Instrument->status() == isReady ? 1 : 0;
    return TExam::Start();
}

bool TStatusQueryExam::Restart() {
    BuildQueue();
    ReadyAfterRun = Instrument && Instrument->status() == isReady ? 1 : 0;
    return TExam::Restart();
}

}  // namespace absorbix
