#pragma once
// Results of the cell correction run: every reference answer is appended to
// the program-wide correction table, cell by cell and within a cell
// wavelength by wavelength.

#include "records/exam_data.h"

namespace absorbix {

class TCellEmendationExamData : public TExamData {
public:
    TCellEmendationExamData() : TExamData(0) {}
    bool StoreReference(int x, const uint8_t* payload, int length) override;
};

}  // namespace absorbix
