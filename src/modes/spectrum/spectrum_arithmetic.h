#pragma once
// Arithmetic between two spectra, point by point on their plotted values:
// r = y1 + y2, y1 - y2, y1 x y2 or y1 / y2. A division by 0 keeps the result
// of the point before (0 for the first point). The result has one point per
// point that both spectra hold; a shorter second spectrum (a stopped scan)
// shortens the result.

#include <QString>
#include <vector>

#include "modes/spectrum/spectrum_param.h"

namespace absorbix {

class TSpectrumArithmetic {
public:
    enum Operator { kAdd = 0, kSubtract = 1, kMultiply = 2, kDivide = 3 };

    // "+", "-", "*", "/".
    static QString OperatorText(int op);
    // Whether two pages may be combined: same WaveMin, WaveMax, Stepping and
    // ResultType.
    static bool Matching(const TSpectrumExamParam& a, const TSpectrumExamParam& b);
    static std::vector<double> Apply(int op, const std::vector<double>& y1, const std::vector<double>& y2);
    // Caption of the result page: the two captions and the operator, no blanks.
    static QString Caption(const QString& caption1, int op, const QString& caption2);
};

}  // namespace absorbix
