#pragma once
// Dark current: the black-block prompt, the dark wavelength, then one
// measurement at each gain 0 to 7. Each value goes to the program-wide dark
// table and to the owner as WM_EXAM_POINT with the float's bit pattern in
// lParam. The caller empties the dark table before starting.

#include "instrument/exam.h"

namespace absorbix {

class TDarkcurrentExam : public TExam {
public:
    TDarkcurrentExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner);
    void BuildQueue() override;
    bool Start() override;
    void PointStored(int index) override;

    static constexpr int kGainCount = 8;
    int32_t DarkWave = 5000;  // tenths of a nanometre
};

}  // namespace absorbix
