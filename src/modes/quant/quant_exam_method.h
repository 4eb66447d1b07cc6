#pragma once
// The quantitative method file (*.qmtd): the standards' readings and results
// and the parameters with their curve (quant_file_sections.h), so that
// unknowns can be measured later against the same curve. CalcWay is always
// stored as 1 (coefficients given); a loaded record has ReapeatTimes 1.

#include "modes/quant/quant_file_sections.h"

namespace absorbix {

class TQuantExamMethod : public TQuantFileSections<TExamMethod<TQuantParam>> {
public:
    using TQuantFileSections::TQuantFileSections;

    // Gives a method file name the extension ".qmtd" (added when it has
    // none, replacing another); a blank name stays blank.
    static QString MethodFileName(const QString& name);

    // Writes the method: the standards of `lists` (the unknowns are not
    // part of it). Raises ExamFileError on failure, an older file kept.
    void SaveMethod(const QString& name, const TQuantParam& p, const TQuantLists& lists) {
        SaveQuant(name, p, lists);
    }

protected:
    bool WithUnknowns() const override { return false; }
    uint8_t StoredCalcWay(const TQuantParam&, const TQuantLists&) const override { return 1; }
    uint16_t LoadedRepeatTimes() const override { return 1; }
};

}  // namespace absorbix
