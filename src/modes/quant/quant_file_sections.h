#pragma once
// The sections the quantitative data file (*.qtd) and method file (*.qmtd)
// share, after the common container header and the 8-byte time section.
// Integers are little-endian and zero-extended, strings the container's.
//
// Readings section at offset 136:
//   u32 number of standard points, the points (28 bytes each, the
//       container's reading entry);
//   data file only: u32 number of unknown points, the points;
//   u32 number of standard results, the results (12 bytes each: 4 reserved
//       bytes written as 0, Abs single, Conc single, Abs before Conc);
//   data file only: u32 number of unknown results, the results.
// A value that is missing (a concentration not entered or not computed, a
// formula without a value) is stored as a quiet NaN and read back as
// missing, so it never turns into a number; any value that is not finite
// reads back as missing.
//
// Parameter section right after it (its size in the section table is the
// number of bytes written):
//   ResultType 4, ResultDecimal 4, ScanSpeed 4, MethodName string,
//   W 4 and W wavelengths 4 each, F 4 and F absorbance formulas (strings),
//   G 4 and G concentration formulas (strings), ExamMethod 4,
//   ReferScanRepeat 4, Note string, K 4 and K coefficient texts (strings),
//   PowerCount 4, CalcTarget 4, ConcUnit 4, CalcWay 4 (the file kind's rule),
//   ZeroInsert 4, ReferCellNo 2, S 2 and S standard cells 2 each, U 2 and U
//   unknown cells 2 each; an empty cell list is written as one cell,
//   FirstCell.
// A read starts from a record with empty lists, keeps the low byte of 8-bit
// fields and the low 16 bits of 16-bit fields, makes FirstCell the first of
// the last cell list read, and sets what the file does not hold: ScanMode 0,
// SaveMode 2, TimeInterval 3, R 0, ReapeatTimes by file kind and
// QuantFileName the program folder's "Data/quant.qtd".

#include "modes/quant/quant_lists.h"
#include "modes/quant/quant_param.h"
#include "records/exam_file.h"
#include "records/exam_method.h"

namespace absorbix {

template <class Base>
class TQuantFileSections : public Base {
public:
    using Base::Base;

    // The lists of the last load.
    const TQuantLists& Lists() const { return lists_; }

    // Length of the parameter section of `p`.
    static uint32_t ParamBlockSize(const TQuantParam& p);
    uint32_t GetParamSize() const override;

protected:
    // Whether the readings section holds the unknowns' lists.
    virtual bool WithUnknowns() const = 0;
    // CalcWay as this kind of file stores it, for a save of `lists`.
    virtual uint8_t StoredCalcWay(const TQuantParam& p, const TQuantLists& lists) const = 0;
    virtual uint16_t LoadedRepeatTimes() const = 0;

    // Writes the whole file (section table, header, time, readings,
    // parameters); raises ExamFileError, keeping an older file, on failure.
    void SaveQuant(const QString& name, const TQuantParam& p, const TQuantLists& lists);

    void WriteParamBlock(const TQuantParam& p) override;
    void ReadParamBlock(TQuantParam& p) override;
    TQuantParam LoadedDefaults() const override;
    void ReadReadings() override;
    void CommitLoad() override;
    void DiscardLoad() override;

private:
    void WritePoints(const TExamPointList& points);
    void WriteResults(const std::vector<TQuantResult>& results);
    TExamPointList ReadPoints();
    std::vector<TQuantResult> ReadResults();

    TQuantLists lists_;
    TQuantLists pendingLists_;
    uint8_t savedCalcWay_ = 0;
};

extern template class TQuantFileSections<TExamFileOf<TQuantParam>>;
extern template class TQuantFileSections<TExamMethod<TQuantParam>>;

}  // namespace absorbix
