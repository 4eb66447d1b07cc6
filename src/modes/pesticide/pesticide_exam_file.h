#pragma once
// The pesticide data file (*.ptd): the common container with the pesticide
// parameter block (little-endian, no padding):
//   ResultType 4, ResultDecimal 4, ScanSpeed 4, Wavelength 4,
//   ReferScanRepeat 2, ReferCellNo 2, k 2, k sample cells 2 each.
// A record without sample cells is written with k = 1 and FirstSampleCell.
// ParamSize = 22 + 2k. The readings are the start and end readings of the
// page's cycles in the order they were measured.

#include "modes/pesticide/pesticide_param.h"
#include "records/exam_file.h"

namespace absorbix {

class TPesticideExamFile : public TExamFileOf<TPesticideParam> {
public:
    using TExamFileOf::TExamFileOf;

    uint32_t GetParamSize() const override;
    static uint32_t ParamBlockSize(const TPesticideParam& p);

protected:
    void WriteParamBlock(const TPesticideParam& p) override;
    void ReadParamBlock(TPesticideParam& p) override;
    TPesticideParam LoadedDefaults() const override;
};

}  // namespace absorbix
