#pragma once
// Results of the dark-current run: every measurement answer becomes one
// entry of the program-wide dark table, the gain being the number of entries
// the table had before (so 0 to 7 for a table emptied before the run). The
// data's own point list stays empty, so the engine sends each measurement
// with the gain it was built with.

#include "records/exam_data.h"

namespace absorbix {

class TDarkcurrentExamData : public TExamData {
public:
    TDarkcurrentExamData() : TExamData(0) {}
    bool StoreSample(int index, const uint8_t* payload, int length) override;
};

}  // namespace absorbix
