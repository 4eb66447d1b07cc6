/*
 * Builds the self-test run: a queue of one ctSelfTest that is sent. QueueSelfTestItems later
 * appends one ctSelfTest entry per announced item, with ReceiveOnly set so those entries are read
 * without sending.
 */
#include "instrument/selftest_exam.h"

namespace absorbix {

TSelfTestExam::TSelfTestExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                             ExamOwner* owner)
    : TExam(std::move(port), std::move(instrument), owner) {
    ExamKind = ekSelfTest;
    // The run itself does not mark the instrument ready afterwards.
    ReadyAfterRun = 0;
    SelfTestItem = 0;
}

void TSelfTestExam::BuildQueue() {
    ClearQueue();
    TExamCmd cmd;
    Protocol.MakeSelfTest(cmd);
    Enqueue(cmd);
    ReceiveOnly = 0;
}

void TSelfTestExam::QueueSelfTestItems(int count) {
    ReceiveOnly = 1;
    for (int i = 0; i < count; ++i) {
        TExamCmd cmd;
        Protocol.MakeSelfTest(cmd);
        Enqueue(cmd);
    }
}

bool TSelfTestExam::Start() {
    // The queue is rebuilt on every start, so items appended in an earlier run are dropped.
    BuildQueue();
    return TExam::Start();
}

}  // namespace absorbix
