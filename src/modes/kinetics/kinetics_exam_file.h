#pragma once
// The kinetics data file (*.knd): the common container with the 30-byte
// kinetics parameter block. ParamSize holds 80 although the block is 30
// bytes long (readers only test it for 0); ResultMax is stored as a single.
// Loading reads the time, then the readings (each point's time in the
// reading's time field), then the parameter block.

#include "modes/kinetics/kinetics_param.h"
#include "records/exam_file.h"

namespace absorbix {

class TKineticsExamFile : public TExamFileOf<TKineticsExamParam> {
public:
    static constexpr uint32_t kParamSize = 80;
    static constexpr uint32_t kParamBlockLength = 30;

    using TExamFileOf::TExamFileOf;

    uint32_t GetParamSize() const override { return kParamSize; }
    // The two low bits are cleared; no option has an effect.
    void SetOptions(uint8_t options) override { TExamFileOf::SetOptions(options & ~uint8_t{3}); }

protected:
    void WriteParamBlock(const TKineticsExamParam& p) override;
    void ReadParamBlock(TKineticsExamParam& p) override;
    TKineticsExamParam LoadedDefaults() const override;
};

}  // namespace absorbix
