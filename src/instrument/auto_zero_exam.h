#pragma once
// Zeroing: measures the reference of a set of cells at a set of wavelengths
// and keeps the values in the program-wide zero tables. Each start serves
// one mode:
//   Start   photometric  (PhotoZeroCells, PhotoZeroWaves)
//   Start2  quantitative (QuantZeroCells, QuantZeroWaves)
//   Start3  kinetics     (KinZeroCells at KinZeroWave, a time axis of
//                         KinZeroStep up to KinZeroTime)
//   Start4  DNA/protein  (DnaZeroCells, DnaZeroWaves)
// The owner hears WM_ZEROING_DONE at the end; for a model whose zeroing-done
// ends the run (TModelCapabilities::ZeroingDoneEndsRun) the run then stays
// paused and the owner ends it.

#include "instrument/exam.h"

namespace absorbix {

class TAutoZeroExam : public TExam {
public:
    TAutoZeroExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner);

    // Queue for cells x wavelengths; with a single wavelength (non-zero) the
    // list is ignored and the cells are moved as reference cells. An empty
    // cell list, or no wavelength at all, queues nothing.
    void BuildZeroQueue(const std::vector<int>& cells, const std::vector<int>& waves, int singleWave);
    // As BuildZeroQueue without a single wavelength; with `single` set only
    // the first wavelength of the list is measured.
    void BuildScanZeroQueue(const std::vector<int>& cells, const std::vector<int>& waves, bool single);

    bool Start() override;
    bool Start2() override;
    bool Start3() override;
    bool Start4() override;

    // The lists the last start used.
    std::vector<int> Cells{1, 2, 3};
    std::vector<int> Waves{6500, 7500, 8500};

private:
    void QueueZeroing(const std::vector<int>& cells, const std::vector<int>& waves, int singleWave, int waveCount);
};

}  // namespace absorbix
