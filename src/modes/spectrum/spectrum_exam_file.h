#pragma once
// The spectrum data file (*.std): the common container with the 30-byte
// spectrum parameter block. ParamSize holds 64 although the block is 30
// bytes long (readers only test it for 0). Loading reads the time, then the
// parameter block, then the readings.

#include "modes/spectrum/spectrum_param.h"
#include "records/exam_file.h"

namespace absorbix {

class TSpectrumExamFile : public TExamFileOf<TSpectrumExamParam> {
public:
    static constexpr uint32_t kParamSize = 64;
    static constexpr uint32_t kParamBlockLength = 30;

    using TExamFileOf::TExamFileOf;

    uint32_t GetParamSize() const override { return kParamSize; }

protected:
    void WriteParamBlock(const TSpectrumExamParam& p) override;
    void ReadParamBlock(TSpectrumExamParam& p) override;
    TSpectrumExamParam LoadedDefaults() const override;
    void ReadSections() override;
};

}  // namespace absorbix
