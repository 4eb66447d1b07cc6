#pragma once
// Method files: a measuring method saved so that later samples are measured
// and evaluated the same way (the quantitative mode's standard curve with its
// standards). A method file is the data files' container (magic "BZDA",
// version bytes 1 and 0, the section table, the time section, the field
// primitives) under an extension of its own; its readings and parameter
// sections are the mode's.

#include "records/exam_file.h"

namespace absorbix {

template <class TParam>
class TExamMethod : public TExamFileOf<TParam> {
public:
    using TExamFileOf<TParam>::TExamFileOf;
};

}  // namespace absorbix
