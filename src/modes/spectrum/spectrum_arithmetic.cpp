/*
 * Stateless helpers that work on operator indices: Matching tests two parameter sets for the same
 * grid and result type, Apply combines value arrays, and OperatorText and Caption name the result
 * page with the same index.
 */
#include "modes/spectrum/spectrum_arithmetic.h"

#include <algorithm>

namespace absorbix {

QString TSpectrumArithmetic::OperatorText(int op) {
    static const char* texts[] = {"+", "-", "*", "/"};
    // An out-of-range operator is clamped, so -1 shows "+" and 7 shows "/".
    return QString::fromLatin1(texts[std::clamp(op, 0, 3)]);
}

bool TSpectrumArithmetic::Matching(const TSpectrumExamParam& a, const TSpectrumExamParam& b) {
    return a.WaveMin == b.WaveMin && a.WaveMax == b.WaveMax && a.Stepping == b.Stepping &&
           a.ResultType == b.ResultType;
}

std::vector<double> TSpectrumArithmetic::Apply(int op, const std::vector<double>& y1, const std::vector<double>& y2) {
    const size_t n = std::min(y1.size(), y2.size());
    std::vector<double> r(n);
    double previous = 0;
    for (size_t i = 0; i < n; ++i) {
        switch (op) {
        case kAdd: r[i] = y1[i] + y2[i]; break;
        case kSubtract: r[i] = y1[i] - y2[i]; break;
        case kMultiply: r[i] = y1[i] * y2[i]; break;
        // Also taken for any operator value above 2, so op 5 divides too.
        default: r[i] = y2[i] != 0 ? y1[i] / y2[i] : previous; break;
        }
        previous = r[i];
    }
    return r;
}

QString TSpectrumArithmetic::Caption(const QString& caption1, int op, const QString& caption2) {
    QString c = caption1 + OperatorText(op) + caption2;
    // Blanks go from the captions too: "Scan 1", kSubtract and "Scan 2" give "Scan1-Scan2".
    c.remove(QLatin1Char(' '));
    return c;
}

}  // namespace absorbix
