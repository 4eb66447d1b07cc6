#pragma once
// The quantitative data file (*.qtd): the standards' and the unknowns'
// readings and results and the parameters (quant_file_sections.h). CalcWay
// is stored as 0 whenever the file holds a standard reading, so a load fits
// the curve from the standards again; a loaded record has ReapeatTimes 3.

#include "modes/quant/quant_file_sections.h"

namespace absorbix {

class TQuantExamFile : public TQuantFileSections<TExamFileOf<TQuantParam>> {
public:
    using TQuantFileSections::TQuantFileSections;

    // Writes the page; raises ExamFileError on failure, an older file of
    // that name kept.
    void SaveToFileEx(const QString& name, const TQuantParam& p, const TQuantLists& lists) {
        SaveQuant(name, p, lists);
    }

protected:
    bool WithUnknowns() const override { return true; }
    uint8_t StoredCalcWay(const TQuantParam& p, const TQuantLists& lists) const override {
        return lists.StandardPoints.empty() ? p.CalcWay : 0;
    }
    uint16_t LoadedRepeatTimes() const override { return 3; }
};

}  // namespace absorbix
