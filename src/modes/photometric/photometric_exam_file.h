#pragma once
// The photometric data file (*.pmd): the common container with the
// photometric parameter block (little-endian, no padding):
//   ResultType 4, ResultDecimal 4, ScanSpeed 4, N 4, N wavelengths 4 each,
//   F 4, F formulas (string Title, string Content), ReferScanRepeat 2,
//   ReferCellNo 2, M 2, M sample cells 2 each.
// A record without sample cells is written with M = 1 and FirstSampleCell.
// ParamSize is the length of that block as written (texts counted in the
// bytes they take in the file).

#include "modes/photometric/photometric_param.h"
#include "records/exam_file.h"

namespace absorbix {

class TPhotometricExamFile : public TExamFileOf<TPhotometricParam> {
public:
    using TExamFileOf::TExamFileOf;

    uint32_t GetParamSize() const override;
    // Length of the parameter block of `p`.
    static uint32_t ParamBlockSize(const TPhotometricParam& p);

protected:
    void WriteParamBlock(const TPhotometricParam& p) override;
    void ReadParamBlock(TPhotometricParam& p) override;
    TPhotometricParam LoadedDefaults() const override;
};

}  // namespace absorbix
