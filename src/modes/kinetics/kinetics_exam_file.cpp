/*
 * Writes and reads the kinetics parameter block of the data file, and fills the fields the block
 * does not hold when a file is loaded. WriteParamBlock and ReadParamBlock must keep the same order
 * and widths: 2+2+2+4+2+4+4+4+2+2+2 bytes, which makes up the 30-byte block.
 */
#include "modes/kinetics/kinetics_exam_file.h"

namespace absorbix {

void TKineticsExamFile::WriteParamBlock(const TKineticsExamParam& p) {
    WriteInt(p.ResultType, 2);
    WriteInt(p.ResultDecimal, 2);
    WriteInt(p.ScanSpeed, 2);
    WriteInt(static_cast<uint32_t>(p.WaveLength), 4);
    WriteInt(p.TimeInternal, 2);
    WriteInt(static_cast<uint32_t>(p.TimeCount), 4);
    WriteSingle(p.ResultMin);
    // ResultMax is narrowed to a float here, so a value read back from the file keeps only single
    // precision.
    WriteSingle(static_cast<float>(p.ResultMax));
    WriteInt(p.TestReferTimes, 2);
    WriteInt(p.ReferCellNo, 2);
    WriteInt(p.SampleCell, 2);
}

void TKineticsExamFile::ReadParamBlock(TKineticsExamParam& p) {
    // Byte fields stored in two bytes keep their low byte.
    p.ResultType = static_cast<uint8_t>(ReadInt(2));
    p.ResultDecimal = static_cast<uint16_t>(ReadInt(2));
    p.ScanSpeed = static_cast<uint8_t>(ReadInt(2));
    p.WaveLength = static_cast<int32_t>(ReadInt(4));
    p.TimeInternal = static_cast<uint16_t>(ReadInt(2));
    p.TimeCount = static_cast<int32_t>(ReadInt(4));
    p.ResultMin = ReadSingle();
    p.ResultMax = ReadSingle();
    p.TestReferTimes = static_cast<uint16_t>(ReadInt(2));
    p.ReferCellNo = static_cast<uint16_t>(ReadInt(2));
    p.SampleCell = static_cast<uint16_t>(ReadInt(2));
}

// Supplies the fields that the 30-byte block does not store, because a loaded file cannot restore
// them.
TKineticsExamParam TKineticsExamFile::LoadedDefaults() const {
    TKineticsExamParam p;
    p.SampleCells = {1};
    p.ScanMode = 0;
    p.SaveMode = 2;
    p.ReapeatTimes = 1;
    p.TimeInterval = 3;
    p.Overlay = false;
    p.KinetFileName = DefaultExamFilePath(ProgramFolder(), eftKinetics);
    return p;
}

}  // namespace absorbix
