/*
 * Writes and reads the pesticide parameter block of the common data-file container in a fixed
 * field order. A record without sample cells is stored as its single FirstSampleCell.
 */
#include "modes/pesticide/pesticide_exam_file.h"

namespace absorbix {

namespace {

std::vector<int32_t> StoredCells(const TPesticideParam& p) {
    if (p.SampleCells.empty()) return {p.FirstSampleCell};
    return p.SampleCells;
}

}  // namespace

uint32_t TPesticideExamFile::ParamBlockSize(const TPesticideParam& p) {
    // Four 4-byte fields and three 2-byte fields make 22, plus 2 per stored cell: three cells give
    // 28.
    return 22 + 2 * static_cast<uint32_t>(StoredCells(p).size());
}

uint32_t TPesticideExamFile::GetParamSize() const { return Params() ? ParamBlockSize(*Params()) : 0; }

void TPesticideExamFile::WriteParamBlock(const TPesticideParam& p) {
    WriteInt(p.ResultType, 4);
    WriteInt(p.ResultDecimal, 4);
    WriteInt(p.ScanSpeed, 4);
    WriteInt(static_cast<uint32_t>(p.Wavelength), 4);
    WriteInt(p.ReferScanRepeat ? 1 : 0, 2);
    WriteInt(p.ReferCellNo, 2);
    const std::vector<int32_t> cells = StoredCells(p);
    WriteInt(static_cast<uint32_t>(cells.size()), 2);
    for (int32_t c : cells) WriteInt(static_cast<uint32_t>(c), 2);
}

void TPesticideExamFile::ReadParamBlock(TPesticideParam& p) {
    p.ResultType = static_cast<uint8_t>(ReadInt(4));
    p.ResultDecimal = static_cast<uint16_t>(ReadInt(4));
    p.ScanSpeed = static_cast<uint8_t>(ReadInt(4));
    p.Wavelength = static_cast<int32_t>(ReadInt(4));
    // Only the low byte of the 2-byte field decides the flag.
    p.ReferScanRepeat = (ReadInt(2) & 0xFF) != 0;
    p.ReferCellNo = static_cast<uint16_t>(ReadInt(2));
    const uint32_t k = ReadInt(2);
    CheckCount(k, 2);
    p.SampleCells.clear();
    for (uint32_t i = 0; i < k; ++i) p.SampleCells.push_back(static_cast<int32_t>(ReadInt(2)));
    // FirstSampleCell follows the first stored cell; with k of 0 it keeps its earlier value.
    if (!p.SampleCells.empty()) p.FirstSampleCell = static_cast<uint16_t>(p.SampleCells.front());
}

// The fields that the block does not hold (scan and save mode, repeat count, interval, averaging
// and file name) take these values on load.
TPesticideParam TPesticideExamFile::LoadedDefaults() const {
    TPesticideParam p;
    p.SampleCells.clear();
    p.ScanMode = 0;
    p.SaveMode = 2;
    p.ReapeatTimes = 3;
    p.TimeInterval = 3;
    p.DoAverage = false;
    p.PesticideFileName = DefaultExamFilePath(ProgramFolder(), eftPesticide);
    return p;
}

}  // namespace absorbix
