/*
 * Builds and starts the spectrum baseline run. Start passes DataMode to the data, empties
 * SpecBaseline, and reads the cells and the wavelength range from the program-wide tables. The
 * queue sets the speed and prompts for the reference. For each cell it moves the cell, queries the
 * position and shows zeroing, then sets, reads back and measures %T at each wavelength from start
 * to end by step. It ends with zeroing-done.
 */
#include "instrument/baseline_exam.h"

#include "instrument/baseline_exam_data.h"
#include "instrument/instrument_tables.h"

namespace absorbix {

TBaseLineExam::TBaseLineExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                             ExamOwner* owner)
    : TExam(std::move(port), std::move(instrument), owner) {
    ExamKind = ekConnect;  // the baseline leaves the kind at 0
    ReadyAfterRun = 0;
    Data = std::make_unique<TBaselineExamData>();
}

void TBaseLineExam::SetDataMode(uint8_t mode) {
    DataMode = mode;
    // The data's own lock guards its mode while the run may be storing answers.
    auto l = Data->lock();
    Data->SetDataMode(mode);
}

void TBaseLineExam::SetDisplayRange(float min, double max) {
    auto l = Data->lock();
    Data->SetDisplayRange(min, max);
}

void TBaseLineExam::BuildBaselineQueue(const std::vector<int>& cells, int start, int end, int step) {
    ClearQueue();
    Cells = cells;
    WaveStart = start;
    WaveEnd = end;
    WaveStep = step;
    // A step of 0 or less would never advance the wavelength loop, so nothing is queued; the
    // inputs are still recorded.
    if (cells.empty() || step <= 0) return;

    TExamCmd cmd;
    Protocol.MakeSetSpeed(cmd, 1);
    Enqueue(cmd);
    Protocol.MakePromptReference(cmd);
    Enqueue(cmd);
    for (int cell : cells) {
        Protocol.MakeSetSampleCellPos(cmd, static_cast<uint8_t>(cell));
        Enqueue(cmd);
        Protocol.MakeGetSampleCellPos(cmd);
        Enqueue(cmd);
        Protocol.MakeShowZeroing(cmd);
        Enqueue(cmd);
        // w is 64-bit so w += step cannot overflow; 2000 to 2030 by 10 gives 4 wavelengths, and an
        // end below the start gives none while the cell commands are still queued.
        for (int64_t w = start; w <= end; w += step) {
            Protocol.MakeSetWaveLength(cmd, static_cast<uint16_t>(w));
            Enqueue(cmd);
            Protocol.MakeGetWaveLength(cmd);
            Enqueue(cmd);
            Protocol.MakePercentT(cmd);
            Enqueue(cmd);
        }
    }
    Protocol.MakeZeroingDone(cmd);
    Enqueue(cmd);
}

void TBaseLineExam::BuildQueue() {
    std::vector<int> cells;
    int start, end, step;
    {
        auto l = Tables().lock();
        cells = Tables().SpecBaseCells;
        start = Tables().SpecBaseStart;
        end = Tables().SpecBaseEnd;
        step = Tables().SpecBaseStep;
    }
    BuildBaselineQueue(cells, start, end, step);
}

bool TBaseLineExam::Start() {
    {
        auto l = Data->lock();
        // DataMode is handed over again here, so a mode assigned to the member directly also
        // reaches the data.
        Data->SetDataMode(DataMode);
    }
    {
        auto l = Tables().lock();
        // The old baseline is emptied before the queue is built, so the answers of this run are
        // all it holds.
        Tables().SpecBaseline.clear();
    }
    BuildQueue();
    return TExam::Start();
}

}  // namespace absorbix
