/*
 * Builds the command queue of a zeroing run and starts it in one of four modes. Each start copies
 * its inputs from the program-wide tables under their lock and clears the zero tables that mode
 * fills. It then builds the queue and calls the matching TExam start. The queue sets the speed and
 * prompts for the reference. For each cell it moves the cell, queries the position, and for each
 * wavelength sets it, reads it back and measures %T, then ends with zeroing-done. The kinetics
 * start also lays out the kinetics time points first, so that each answer fills all of them.
 */
#include "instrument/auto_zero_exam.h"

#include <algorithm>

#include "instrument/auto_zero_exam_data.h"
#include "instrument/instrument_tables.h"

namespace absorbix {

TAutoZeroExam::TAutoZeroExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                             ExamOwner* owner)
    : TExam(std::move(port), std::move(instrument), owner) {
    ExamKind = ekConnect;  // zeroing leaves the kind at 0
    ReadyAfterRun = 0;
    Data = std::make_unique<TAutoZeroExamData>();
}

void TAutoZeroExam::QueueZeroing(const std::vector<int>& cells, const std::vector<int>& waves, int singleWave,
                                 int waveCount) {
    ClearQueue();
    Cells = cells;
    // Waves records what is measured: a non-zero single wavelength replaces the list, otherwise
    // the first waveCount entries are kept, so waveCount must not exceed waves.size().
    Waves = singleWave != 0 ? std::vector<int>{singleWave} : std::vector<int>(waves.begin(), waves.begin() + waveCount);
    // Cells and Waves are updated even when nothing is queued.
    if (waveCount == 0 || cells.empty()) return;

    TExamCmd cmd;
    // Each wavelength costs three commands; 2 cells at 3 wavelengths queue 2 + 2 * (2 + 9) + 1 =
    // 25 commands.
    auto measureAt = [&](int wave) {
        Protocol.MakeSetWaveLength(cmd, static_cast<uint16_t>(wave));
        Enqueue(cmd);
        Protocol.MakeGetWaveLength(cmd);
        Enqueue(cmd);
        Protocol.MakePercentT(cmd);
        Enqueue(cmd);
    };

    Protocol.MakeSetSpeed(cmd, 1);
    Enqueue(cmd);
    Protocol.MakePromptReference(cmd);
    Enqueue(cmd);
    for (int cell : cells) {
        // With a single wavelength the cell is moved as a reference cell, otherwise as a sample
        // cell; the sample position query follows in both cases.
        if (singleWave != 0)
            Protocol.MakeSetReferCellPos(cmd, static_cast<uint8_t>(cell));
        else
            Protocol.MakeSetSampleCellPos(cmd, static_cast<uint8_t>(cell));
        Enqueue(cmd);
        Protocol.MakeGetSampleCellPos(cmd);
        Enqueue(cmd);
        if (singleWave != 0) {
            measureAt(singleWave);
        } else {
            for (int i = 0; i < waveCount; ++i) measureAt(waves[static_cast<size_t>(i)]);
        }
    }
    Protocol.MakeZeroingDone(cmd);
    Enqueue(cmd);
}

void TAutoZeroExam::BuildZeroQueue(const std::vector<int>& cells, const std::vector<int>& waves, int singleWave) {
    // A single wavelength counts as one, whatever the list holds.
    const int w = singleWave != 0 ? 1 : static_cast<int>(waves.size());
    QueueZeroing(cells, waves, singleWave, w);
}

void TAutoZeroExam::BuildScanZeroQueue(const std::vector<int>& cells, const std::vector<int>& waves, bool single) {
    // With the single flag only the first wavelength is measured; an empty
    // list has none to measure.
    const int all = static_cast<int>(waves.size());
    // With `single` set and an empty list, min(1, 0) gives 0, so nothing is queued.
    QueueZeroing(cells, waves, 0, single ? std::min(1, all) : all);
}

bool TAutoZeroExam::Start() {
    std::vector<int> cells, waves;
    {
        // The lock is held only while copying; the queue is built after it is released.
        auto l = Tables().lock();
        Tables().PhotoZeroTable.clear();
        Tables().KinZeroTable.clear();
        Tables().DnaZeroTable.clear();
        cells = Tables().PhotoZeroCells;
        waves = Tables().PhotoZeroWaves;
    }
    BuildZeroQueue(cells, waves, 0);
    return TExam::Start();
}

bool TAutoZeroExam::Start2() {
    std::vector<int> cells, waves;
    {
        auto l = Tables().lock();
        Tables().QuantZeroTable.clear();
        Tables().KinZeroTable.clear();
        cells = Tables().QuantZeroCells;
        waves = Tables().QuantZeroWaves;
    }
    BuildScanZeroQueue(cells, waves, false);
    return TExam::Start2();
}

bool TAutoZeroExam::Start3() {
    std::vector<int> cells;
    int wave, step, end;
    {
        auto l = Tables().lock();
        Tables().KinZeroTable.clear();
        cells = Tables().KinZeroCells;
        wave = Tables().KinZeroWave;
        step = Tables().KinZeroStep;
        end = Tables().KinZeroTime;
    }
    {
        auto l = Data->lock();
        // The tables' lock from the block above has already been released, since PrepareZeroPoints
        // takes it itself while the data lock is held.
        Data->PrepareZeroPoints(step, end, static_cast<int>(cells.size()));
    }
    // Kinetics passes an empty list and measures every cell at KinZeroWave only.
    BuildZeroQueue(cells, {}, wave);
    return TExam::Start3();
}

bool TAutoZeroExam::Start4() {
    std::vector<int> cells, waves;
    {
        auto l = Tables().lock();
        Tables().DnaZeroTable.clear();
        // Time points left by an earlier kinetics zeroing would take every
        // answer of this run; the kinetics window keeps its own copy.
        Tables().KinZeroTable.clear();
        // The DNA/protein lists are copied after both tables are cleared, under the same lock.
        cells = Tables().DnaZeroCells;
        waves = Tables().DnaZeroWaves;
    }
    BuildZeroQueue(cells, waves, 0);
    return TExam::Start4();
}

}  // namespace absorbix
