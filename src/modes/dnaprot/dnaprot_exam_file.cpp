/*
 * Serializes the DNA/protein parameter block inside the shared exam-file container. The write and
 * read hooks walk the fields in one fixed order, and the size hook must count exactly the bytes
 * the writer emits. LoadedDefaults supplies every field the block does not hold. StoredCells is
 * used by both the size and the write step, so an empty cell list is sized and written the same
 * way.
 */
#include "modes/dnaprot/dnaprot_exam_file.h"

namespace absorbix {

namespace {

// An empty cell list is stored as the single FirstSampleCell, so M on disk is at least 1. Reading
// such a file back gives SampleCells {FirstSampleCell}.
std::vector<int32_t> StoredCells(const TDNAProtParam& p) {
    if (p.SampleCells.empty()) return {p.FirstSampleCell};
    return p.SampleCells;
}

uint32_t TextBytes(const QString& s) { return static_cast<uint32_t>(TExamFile::StringFieldBytes(s).size()); }

}  // namespace

uint32_t TDNAProtExamFile::ParamBlockSize(const TDNAProtParam& p) {
    // The 38 fixed bytes are eight 4-byte fields (ResultType, ResultDecimal, ScanSpeed, N, F,
    // ExamMethod, ConcUnit, WlRevise), which make 32, plus three 2-byte fields (ReferScanRepeat,
    // ReferCellNo, M), which make 6. With 2 waves and 3 cells that is 38 + 8 + 6 = 52 before the
    // formulas.
    uint32_t size = 38 + 4 * static_cast<uint32_t>(p.Waves.size()) + 2 * static_cast<uint32_t>(StoredCells(p).size());
    // Each formula costs 4 bytes plus its StringFieldBytes length. This must equal what
    // WriteString emits for the same text, or the size and the block disagree.
    for (const TDNAProtConcFormula& f : p.Formulas) size += 4 + TextBytes(f.Content);
    return size;
}

// Zero when the container holds no parameter record.
uint32_t TDNAProtExamFile::GetParamSize() const { return Params() ? ParamBlockSize(*Params()) : 0; }

void TDNAProtExamFile::WriteParamBlock(const TDNAProtParam& p) {
    WriteInt(p.ResultType, 4);
    WriteInt(p.ResultDecimal, 4);
    WriteInt(p.ScanSpeed, 4);
    WriteInt(static_cast<uint32_t>(p.Waves.size()), 4);
    for (int32_t w : p.Waves) WriteInt(static_cast<uint32_t>(w), 4);
    WriteInt(static_cast<uint32_t>(p.Formulas.size()), 4);
    for (const TDNAProtConcFormula& f : p.Formulas) WriteString(f.Content);
    // The flag and the cell fields are 2 bytes wide, unlike the 4-byte fields around them; the
    // bool is written as 1 or 0.
    WriteInt(p.ReferScanRepeat ? 1 : 0, 2);
    WriteInt(p.ReferCellNo, 2);
    const std::vector<int32_t> cells = StoredCells(p);
    WriteInt(static_cast<uint32_t>(cells.size()), 2);
    for (int32_t c : cells) WriteInt(static_cast<uint32_t>(c), 2);
    WriteInt(p.ExamMethod, 4);
    WriteInt(p.ConcUnit, 4);
    WriteInt(p.WlRevise ? 1 : 0, 4);
}

// The fields must be read in exactly the order WriteParamBlock writes them, because nothing in the
// block marks where a field starts.
void TDNAProtExamFile::ReadParamBlock(TDNAProtParam& p) {
    p.ResultType = static_cast<uint8_t>(ReadInt(4));
    p.ResultDecimal = static_cast<uint16_t>(ReadInt(4));
    p.ScanSpeed = static_cast<uint8_t>(ReadInt(4));
    const uint32_t n = ReadInt(4);
    // Each count is passed to CheckCount with its item size before any item is read.
    CheckCount(n, 4);
    p.Waves.clear();
    for (uint32_t i = 0; i < n; ++i) p.Waves.push_back(static_cast<int32_t>(ReadInt(4)));
    const uint32_t f = ReadInt(4);
    CheckCount(f, 4);
    p.Formulas.clear();
    for (uint32_t i = 0; i < f; ++i) p.Formulas.push_back(TDNAProtConcFormula{ReadString()});
    // Only the low byte is tested, so a stored 0x0100 reads as false.
    p.ReferScanRepeat = (ReadInt(2) & 0xFF) != 0;
    p.ReferCellNo = static_cast<uint16_t>(ReadInt(2));
    const uint32_t m = ReadInt(2);
    CheckCount(m, 2);
    p.SampleCells.clear();
    for (uint32_t i = 0; i < m; ++i) p.SampleCells.push_back(static_cast<int32_t>(ReadInt(2)));
    // FirstSampleCell follows the first stored cell. With M = 0 it keeps whatever value the record
    // had.
    if (!p.SampleCells.empty()) p.FirstSampleCell = static_cast<uint16_t>(p.SampleCells.front());
    p.ExamMethod = static_cast<uint8_t>(ReadInt(4));
    p.ConcUnit = static_cast<uint8_t>(ReadInt(4));
    p.WlRevise = (ReadInt(4) & 0xFF) != 0;
}

// Starts from the struct defaults but clears the three lists, so only what the block holds ends up
// in them. WLCoef is set to 1.0, the neutral background coefficient.
TDNAProtParam TDNAProtExamFile::LoadedDefaults() const {
    TDNAProtParam p;
    p.Waves.clear();
    p.Formulas.clear();
    p.SampleCells.clear();
    p.ScanMode = 0;
    p.SaveMode = 2;
    p.ReapeatTimes = 3;
    p.TimeInterval = 3;
    p.WLCoef = 1.0f;
    p.DNAFileName = DefaultExamFilePath(ProgramFolder(), eftDNAProt);
    return p;
}

}  // namespace absorbix
