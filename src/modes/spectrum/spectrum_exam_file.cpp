/*
 * Writes and reads the spectrum parameter block field by field in one fixed order and width,
 * supplies the run settings the block does not carry, and fixes the order in which a loaded file's
 * sections are read.
 */
#include "modes/spectrum/spectrum_exam_file.h"

#include <cstring>

namespace absorbix {

// The order and widths must match ReadParamBlock exactly: three two-byte fields, two four-byte
// wavelengths, two singles and four two-byte fields make the 30 bytes.
void TSpectrumExamFile::WriteParamBlock(const TSpectrumExamParam& p) {
    WriteInt(p.ResultType, 2);
    WriteInt(p.ResultDecimal, 2);
    WriteInt(p.ScanSpeed, 2);
    WriteInt(static_cast<uint32_t>(p.WaveMin), 4);
    WriteInt(static_cast<uint32_t>(p.WaveMax), 4);
    WriteSingle(p.ResultMin);
    // ResultMax is a double in the record but goes into a four-byte single, so a reloaded value
    // can differ in its last digits.
    WriteSingle(static_cast<float>(p.ResultMax));
    WriteInt(p.Stepping, 2);
    WriteInt(p.TestReferTimes, 2);
    WriteInt(p.ReferCellNo, 2);
    WriteInt(p.SampleCell, 2);
}

void TSpectrumExamFile::ReadParamBlock(TSpectrumExamParam& p) {
    // Byte fields stored in two bytes keep their low byte.
    p.ResultType = static_cast<uint8_t>(ReadInt(2));
    p.ResultDecimal = static_cast<uint16_t>(ReadInt(2));
    p.ScanSpeed = static_cast<uint8_t>(ReadInt(2));
    p.WaveMin = static_cast<int32_t>(ReadInt(4));
    p.WaveMax = static_cast<int32_t>(ReadInt(4));
    p.ResultMin = ReadSingle();
    p.ResultMax = ReadSingle();
    p.Stepping = static_cast<uint16_t>(ReadInt(2));
    p.TestReferTimes = static_cast<uint16_t>(ReadInt(2));
    p.ReferCellNo = static_cast<uint16_t>(ReadInt(2));
    p.SampleCell = static_cast<uint16_t>(ReadInt(2));
}

// A loaded record takes these values for the fields the block does not hold, so its SampleCells is
// always {1} and ReapeatTimes is 1 rather than the member default 3.
TSpectrumExamParam TSpectrumExamFile::LoadedDefaults() const {
    TSpectrumExamParam p;
    p.SampleCells = {1};
    p.ScanMode = 0;
    p.SaveMode = 2;
    p.ReapeatTimes = 1;
    p.TimeInterval = 3;
    p.Overlay = false;
    p.SpecFileName = DefaultExamFilePath(ProgramFolder(), eftSpectrum);
    return p;
}

void TSpectrumExamFile::ReadSections() {
    ReadExamTime();
    ReadParams();
    ReadReadings();
}

}  // namespace absorbix
