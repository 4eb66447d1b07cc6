#pragma once
// Spectrum baseline: the reference of every baseline cell over the spectrum
// range (SpecBaseCells, SpecBaseStart..SpecBaseEnd by SpecBaseStep of the
// program-wide tables), kept in SpecBaseline. The spectrum run uses it
// before scanning: construct, set DataMode and the display range, Start.

#include "instrument/exam.h"

namespace absorbix {

class TBaseLineExam : public TExam {
public:
    TBaseLineExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner);

    // Sets DataMode of the run and of its data (Start also hands the run's
    // DataMode to the data).
    void SetDataMode(uint8_t mode);
    // Display range of the spectrum parameters (used by the "R" mode).
    void SetDisplayRange(float min, double max);

    // Queue from the baseline inputs given. A step of 0 or less, like an
    // empty cell list, queues nothing.
    void BuildBaselineQueue(const std::vector<int>& cells, int start, int end, int step);
    // Queue from the program-wide baseline inputs.
    void BuildQueue() override;
    // Empties SpecBaseline, builds the queue and starts.
    bool Start() override;

    // The inputs the last queue used.
    std::vector<int> Cells{1};
    int32_t WaveStart = 2000;
    int32_t WaveEnd = 11000;
    int32_t WaveStep = 10;
};

}  // namespace absorbix
