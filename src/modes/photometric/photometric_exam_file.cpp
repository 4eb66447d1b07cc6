/*
 * Writes and reads the photometric parameter block of a .pmd file and computes its length in
 * advance. ParamBlockSize must agree byte for byte with WriteParamBlock, since GetParamSize
 * reports that length for the record the file holds. ReadParamBlock reads the same fields in the
 * same order and widths. LoadedDefaults sets the fields the block does not store: scan mode, save
 * mode, repeat count, interval, average and file name.
 */
#include "modes/photometric/photometric_exam_file.h"

namespace absorbix {

namespace {

// Sample cells as stored: the list, or FirstSampleCell alone without one.
std::vector<int32_t> StoredCells(const TPhotometricParam& p) {
    // Writing FirstSampleCell alone keeps M at least 1. Reading such a file back gives SampleCells
    // holding that one cell, not an empty list.
    if (p.SampleCells.empty()) return {p.FirstSampleCell};
    return p.SampleCells;
}

uint32_t TextBytes(const QString& s) { return static_cast<uint32_t>(TExamFile::StringFieldBytes(s).size()); }

}  // namespace

uint32_t TPhotometricExamFile::ParamBlockSize(const TPhotometricParam& p) {
    // The 26 fixed bytes are ResultType, ResultDecimal, ScanSpeed, N and F at 4 each, then
    // ReferScanRepeat, ReferCellNo and M at 2 each. For example, the defaults (three waves, cells
    // 1, 2 and 3, no formulas) give 26 + 12 + 6 = 44.
    uint32_t size = 26 + 4 * static_cast<uint32_t>(p.Waves.size()) + 2 * static_cast<uint32_t>(StoredCells(p).size());
    // Each formula adds 8 bytes on top of what StringFieldBytes gives for its title and its
    // content.
    for (const TFormula& f : p.Formulas) size += 8 + TextBytes(f.Title) + TextBytes(f.Content);
    return size;
}

// A file without a record reports 0.
uint32_t TPhotometricExamFile::GetParamSize() const { return Params() ? ParamBlockSize(*Params()) : 0; }

void TPhotometricExamFile::WriteParamBlock(const TPhotometricParam& p) {
    WriteInt(p.ResultType, 4);
    WriteInt(p.ResultDecimal, 4);
    WriteInt(p.ScanSpeed, 4);
    WriteInt(static_cast<uint32_t>(p.Waves.size()), 4);
    for (int32_t w : p.Waves) WriteInt(static_cast<uint32_t>(w), 4);
    WriteInt(static_cast<uint32_t>(p.Formulas.size()), 4);
    for (const TFormula& f : p.Formulas) {
        WriteString(f.Title);
        WriteString(f.Content);
    }
    // ReferScanRepeat is stored as 1 or 0 in two bytes.
    WriteInt(p.ReferScanRepeat ? 1 : 0, 2);
    WriteInt(p.ReferCellNo, 2);
    const std::vector<int32_t> cells = StoredCells(p);
    WriteInt(static_cast<uint32_t>(cells.size()), 2);
    for (int32_t c : cells) WriteInt(static_cast<uint32_t>(c), 2);
}

void TPhotometricExamFile::ReadParamBlock(TPhotometricParam& p) {
    p.ResultType = static_cast<uint8_t>(ReadInt(4));
    p.ResultDecimal = static_cast<uint16_t>(ReadInt(4));
    p.ScanSpeed = static_cast<uint8_t>(ReadInt(4));
    const uint32_t n = ReadInt(4);
    // Each count goes to CheckCount, with the byte width of one entry, before any entry is read.
    CheckCount(n, 4);
    p.Waves.clear();
    for (uint32_t i = 0; i < n; ++i) p.Waves.push_back(static_cast<int32_t>(ReadInt(4)));
    const uint32_t f = ReadInt(4);
    CheckCount(f, 8);
    p.Formulas.clear();
    for (uint32_t i = 0; i < f; ++i) {
        TFormula formula;
        formula.Title = ReadString();
        formula.Content = ReadString();
        p.Formulas.push_back(formula);
    }
    // Only the low byte decides: any nonzero low byte reads as Repeat.
    p.ReferScanRepeat = (ReadInt(2) & 0xFF) != 0;
    p.ReferCellNo = static_cast<uint16_t>(ReadInt(2));
    const uint32_t m = ReadInt(2);
    CheckCount(m, 2);
    p.SampleCells.clear();
    for (uint32_t i = 0; i < m; ++i) p.SampleCells.push_back(static_cast<int32_t>(ReadInt(2)));
    // FirstSampleCell follows the first stored cell. With M = 0 it keeps the value it had.
    if (!p.SampleCells.empty()) p.FirstSampleCell = static_cast<uint16_t>(p.SampleCells.front());
}

// A load starts from empty wave and cell lists, and the file name points to the default
// photometric path in the program folder.
TPhotometricParam TPhotometricExamFile::LoadedDefaults() const {
    TPhotometricParam p;
    p.Waves.clear();
    p.SampleCells.clear();
    p.ScanMode = 0;
    p.SaveMode = 2;
    p.ReapeatTimes = 3;
    p.TimeInterval = 3;
    p.DoAverage = false;
    p.PhotFileName = DefaultExamFilePath(ProgramFolder(), eftPhotometric);
    return p;
}

}  // namespace absorbix
