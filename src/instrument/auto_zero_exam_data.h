#pragma once
// Results of the zeroing run, kept in the program-wide zero tables. While
// the kinetics zero table holds time points, every reference answer is
// written into all of them; otherwise each answer appends one point to the
// photometric, quantitative and DNA/protein zero tables alike.

#include "records/exam_data.h"

namespace absorbix {

class TAutoZeroExamData : public TExamData {
public:
    TAutoZeroExamData() : TExamData(0) {}
    // n times over, one kinetics zero point for each t = 0, step, 2 step, ...
    // while t <= end. A step of 0 or less gives the single point t = 0 (a
    // time axis that never advances would never end).
    bool PrepareZeroPoints(int step, int end, int repeat) override;
    bool StoreReference(int x, const uint8_t* payload, int length) override;
};

}  // namespace absorbix
