#pragma once
// Results of the spectrum baseline run, kept in the program-wide baseline
// table. In "R" mode each reference is scaled to the gain the sample will
// be measured at, chosen from the display range.

#include "records/exam_data.h"

namespace absorbix {

class TBaselineExamData : public TExamData {
public:
    TBaselineExamData() : TExamData(0) {}
    bool StoreReference(int x, const uint8_t* payload, int length) override;

    // "R" mode gain rule: the gain d for a reference read at gain g and the
    // factor 2^(g - d) that scales it.
    struct ReflectGain {
        uint8_t gainA;
        float factor;
    };
    static ReflectGain ReflectGainFor(uint8_t gain, double displayMax);
};

}  // namespace absorbix
