#pragma once
// Parameters of a quantitative analysis: wavelengths, absorbance and
// concentration formulas, the standard curve's coefficients and the cells of
// standards and unknowns.

#include <QDir>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "instrument/model_capabilities.h"

namespace absorbix {

struct TQuanFormula {
    QString Content;  // absorbance formula over the letters A to D

    bool operator==(const TQuanFormula&) const = default;
};

struct TQuanConcFormula {
    QString Content;  // concentration formula, used when CalcWay = 2

    bool operator==(const TQuanConcFormula&) const = default;
};

struct TQuantParam {
    uint8_t ResultType = 0;          // 0 Abs, 1 T%
    uint16_t ResultDecimal = 3;
    uint8_t ScanSpeed = 2;           // 0 Fast, 1 Middle, 2 Slow
    QString MethodName = QStringLiteral("SingleWave");
    std::vector<int32_t> Waves{5000};  // main, base 1, base 2 (letters A, B, C)
    bool ReferScanRepeat = false;
    QString Note;
    QStringList KList;               // curve coefficients K0, K1 [, K2] as decimal texts
    uint16_t PowerCount = 1;         // 1 straight line, 2 quadratic
    uint8_t CalcTarget = 0;          // 0 "C = f(Abs)", 1 "Abs = f(C)" (caption only)
    uint8_t ConcUnit = 4;            // index into the unit table
    uint8_t CalcWay = 0;             // 0 fitted, 1 coefficients given, 2 concentration formulas
    bool ZeroInsert = false;
    uint16_t ReferCellNo = 2;
    uint16_t FirstCell = 1;
    std::vector<int32_t> StandardCells{1, 2, 3};
    std::vector<int32_t> UnknownCells{1, 2, 3};
    uint8_t ExamMethod = 0;          // 0 single, 1 double equal absorb, 2 double coef, 3 three wavelengths
    std::vector<TQuanFormula> AbsFormulaList{TQuanFormula{QStringLiteral("A")}};
    std::vector<TQuanConcFormula> ConcFormulas{TQuanConcFormula{QStringLiteral("A")}};
    float R = 0;                     // correlation coefficient of the last straight-line fit
    uint8_t ScanMode = 0;            // 0 None, 1 Repeat
    uint8_t SaveMode = 2;            // 0 Auto Save, 1 Manual, 2 no automatic save
    QString QuantFileName;
    uint16_t ReapeatTimes = 3;
    uint16_t TimeInterval = 3;

    bool operator==(const TQuantParam&) const = default;

    static TQuantParam Defaults(int typeId, int cellCount, const QString& programFolder) {
        TQuantParam p;
        p.ReferCellNo = static_cast<uint16_t>(CapabilitiesOf(typeId).ReferCellNo(cellCount, 2));
        p.QuantFileName = QDir(programFolder).filePath(QStringLiteral("Data/quant.qtd"));
        return p;
    }
};

}  // namespace absorbix
