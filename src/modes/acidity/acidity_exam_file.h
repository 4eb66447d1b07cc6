#pragma once
// The acidity data file (*.adt): the common container whose readings
// section holds the readings and the acidity values (little-endian):
//   N 4, N reading entries of 28 bytes, M 4, M acidity values (Single),
// so ReadingsSize = 28 N + 4 M + 8 (both counts are written when 0). The
// parameter block:
//   ResultType 4, ResultDecimal 4, ScanSpeed 4, n 4, n wavelengths 4 each,
//   m 4, m formulas (title string, content string), ReferScanRepeat 2,
//   ReferCellNo 2, k 2, k sample cells 2 each, ExamMethod 4, ConcUnit 4,
//   ZeroInsert 4.
// A record without sample cells is written with k = 1 and FirstSampleCell.
// ParamSize = 38 + 4 n + the formula strings (4 + their bytes each) + 2 k.
//
// What the block does not store takes, on load: ScanMode 0, SaveMode 2,
// ReapeatTimes 3, TimeInterval 3, AcidityFileName the historical
// "Data/Acidity.phd" in the program folder, FirstSampleCell the first
// stored cell.
//
// Acidity values are numbers: a value that is not finite is refused when
// saving and makes a file damaged when loading.

#include <vector>

#include "modes/acidity/acidity_param.h"
#include "records/exam_file.h"

namespace absorbix {

class TAcidityExamFile : public TExamFileOf<TAcidityParam> {
public:
    using TExamFileOf::TExamFileOf;

    uint32_t GetParamSize() const override;
    static uint32_t ParamBlockSize(const TAcidityParam& p);

    // Values written by the next save.
    void SetAcidityValues(const std::vector<float>& values) { values_ = values; }
    // Values of the last file loaded (or set for saving).
    const std::vector<float>& AcidityValues() const { return values_; }

    // Refuses (ExamFileError) acidity values that are not numbers before
    // anything reaches the disk.
    bool SaveToFile(const QString& name, const TExamPointList& readings) override;
    void CalcSections(const TExamPointList& readings) override;
    void WriteReadings(const TExamPointList& readings) override;
    void ReadReadings() override;

protected:
    void WriteParamBlock(const TAcidityParam& p) override;
    void ReadParamBlock(TAcidityParam& p) override;
    TAcidityParam LoadedDefaults() const override;
    void CommitLoad() override;
    void DiscardLoad() override;

private:
    std::vector<float> values_;
    std::vector<float> pendingValues_;
};

}  // namespace absorbix
