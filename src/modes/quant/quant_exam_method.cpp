#include "modes/quant/quant_exam_method.h"

#include <algorithm>

namespace absorbix {

QString TQuantExamMethod::MethodFileName(const QString& name) {
    if (name.trimmed().isEmpty()) return name;
    // The extension starts at the last dot after the last folder separator.
    const qsizetype sep = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return (dot > sep ? name.left(dot) : name) + QStringLiteral(".qmtd");
}

}  // namespace absorbix
