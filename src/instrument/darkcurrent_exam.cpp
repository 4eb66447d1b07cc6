/*
 * Dark-current run: BuildQueue queues the black-block prompt, the dark wavelength set and read
 * back, then eight single measurements at gains 0 to 7. PointStored reads each stored value back
 * from the dark table and forwards it to the owner.
 */
#include "instrument/darkcurrent_exam.h"

#include "instrument/darkcurrent_exam_data.h"
#include "instrument/instrument_tables.h"

namespace absorbix {

TDarkcurrentExam::TDarkcurrentExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                                   ExamOwner* owner)
    : TExam(std::move(port), std::move(instrument), owner) {
    ExamKind = ekWaveOps;
    ReadyAfterRun = 1;
    Data = std::make_unique<TDarkcurrentExamData>();
}

void TDarkcurrentExam::BuildQueue() {
    ClearQueue();
    TExamCmd cmd;
    Protocol.MakePromptBlack(cmd);
    Enqueue(cmd);
    Protocol.MakeSetWaveLength(cmd, static_cast<uint16_t>(DarkWave));
    Enqueue(cmd);
    Protocol.MakeGetWaveLength(cmd);
    Enqueue(cmd);
    // Answers are appended in queue order, so on an emptied dark table the entry index equals the
    // gain it was measured at.
    for (int gain = 0; gain < kGainCount; ++gain) {
        Protocol.MakeSingleExamAtGain(cmd, static_cast<uint8_t>(gain));
        Enqueue(cmd);
    }
}

bool TDarkcurrentExam::Start() {
    PointIndex = 0;
    BuildQueue();
    return TExam::Start();
}

void TDarkcurrentExam::PointStored(int index) {
    float value;
    {
        auto l = Tables().lock();
        const TExamPointList& table = Tables().DarkTable;
        // An index outside the table posts nothing. The value is copied out under the lock, and
        // the message is posted after the lock is released.
        if (!TExamData::InRange(index, table)) return;
        value = table[static_cast<size_t>(index)].Reference;
    }
    post(WM_EXAM_POINT, 0, FloatBits(value), value, index);
}

}  // namespace absorbix
