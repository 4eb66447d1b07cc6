/*
 * Builds the settings entry for a list of titled formulas: a reader that replaces the list with
 * "FormulaCount" formulas, and a writer that stores the count and then each formula's title and
 * content under keys numbered by index.
 */
#pragma once
// The field of a parameter section that holds a list of titled formulas:
// "FormulaCount", then "Formula<i>Title" and "Formula<i>Content".

#include <vector>

#include "modes/photometric/photometric_param.h"
#include "records/settings_fields.h"

namespace absorbix::settings {

template <class P>
Entry<P> TitledFormulas(std::vector<TFormula> P::*m) {
    return {[=](const IniFile& ini, const std::string& s, P& p) {
                (p.*m).clear();
                // A section without "FormulaCount" gives an empty list. A formula key that is
                // absent reads as NoneText of its index.
                const int n = ReadCount(ini, s, "FormulaCount", 0);
                for (int i = 0; i < n; ++i)
                    (p.*m).push_back(TFormula{ini.readString(s, Key("Formula", i, "Title"), NoneText(i)),
                                              ini.readString(s, Key("Formula", i, "Content"), NoneText(i))});
            },
            [=](IniFile& ini, const std::string& s, const P& p) {
                // The count is written first and the formulas by index from 0, so reading the
                // section back gives the same list in the same order.
                ini.writeInt(s, "FormulaCount", static_cast<long>((p.*m).size()));
                for (size_t i = 0; i < (p.*m).size(); ++i) {
                    ini.writeString(s, Key("Formula", static_cast<int>(i), "Title"), (p.*m)[i].Title);
                    ini.writeString(s, Key("Formula", static_cast<int>(i), "Content"), (p.*m)[i].Content);
                }
            }};
}

}  // namespace absorbix::settings
