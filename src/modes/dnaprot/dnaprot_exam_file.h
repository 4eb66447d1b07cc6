#pragma once
// The DNA/protein data file (*.dpt): the common container with this
// parameter block (little-endian, no padding):
//   ResultType 4, ResultDecimal 4, ScanSpeed 4, N 4, N wavelengths 4 each,
//   F 4, F formula texts (string), ReferScanRepeat 2, ReferCellNo 2, M 2,
//   M sample cells 2 each, ExamMethod 4, ConcUnit 4, WlRevise 4.
// A record without sample cells is written with M = 1 and FirstSampleCell.
// ParamSize = 38 + 4 N + the formula strings (4 + their bytes) + 2 M.
//
// What the block does not store takes, on load: ScanMode 0, SaveMode 2,
// ReapeatTimes 3, TimeInterval 3, DNAFileName "Data/DNA.dpt" in the program
// folder, FirstSampleCell the first stored cell, and WLCoef 1, the neutral
// background coefficient (the stored formulas carry the one they were made
// with).

#include "modes/dnaprot/dnaprot_param.h"
#include "records/exam_file.h"

namespace absorbix {

class TDNAProtExamFile : public TExamFileOf<TDNAProtParam> {
public:
    using TExamFileOf::TExamFileOf;

    uint32_t GetParamSize() const override;
    static uint32_t ParamBlockSize(const TDNAProtParam& p);

protected:
    void WriteParamBlock(const TDNAProtParam& p) override;
    void ReadParamBlock(TDNAProtParam& p) override;
    TDNAProtParam LoadedDefaults() const override;
};

}  // namespace absorbix
