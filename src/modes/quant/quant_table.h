#pragma once
// The tables of a quantitative page as text, and the texts of its curve.
// The window's grids, the report, the export and the command line print
// these.
//
// A table (standards or unknowns) has three header rows: the kind
// ("Standard" or "Unknown", followed by " ---- Using" for the table of the
// mode being measured), the captions ("NO.", "Index", "Conc.", "Abs", "M
// WL(nm)", "B WL1(nm)", "B WL2(nm)"), and the concentration unit and the
// wavelengths in nm; then one row per solution: number from 1, cell,
// concentration, absorbance and readings with ResultDecimal decimals. A
// standard's concentration not entered yet is empty (it is typed there); any
// other missing value shows as "---".

#include <QString>
#include <QStringList>
#include <vector>

#include "modes/quant/quant_record.h"

namespace absorbix {

// Texts of the fixed captions, replaceable by the language file.
struct TQuantCaptions {
    QString Standard = QStringLiteral("Standard");
    QString Unknown = QStringLiteral("Unknown");
    QString Using = QStringLiteral(" ---- Using");
    QString Number = QStringLiteral("NO.");
    QString Index = QStringLiteral("Index");
    QString Conc = QStringLiteral("Conc.");
    QString Abs = QStringLiteral("Abs");
    QStringList Waves{QStringLiteral("M WL(nm)"), QStringLiteral("B WL1(nm)"), QStringLiteral("B WL2(nm)")};
};

// Header rows of a table.
constexpr int kQuantHeaderRows = 3;

std::vector<QStringList> QuantTable(const TQuantRecord& record, TQuantKind kind, bool inUse,
                                    const TQuantCaptions& captions = {});

// "550" for 5500, "550.5" for 5505.
QString QuantWaveNm(int tenths);
// The curve as an equation, each coefficient as the shortest text of its
// single (SingleText): "Abs = 0.1 + 0.2 * C", "Abs = 0.1 + 0.2 * C - 0.01 * C^2"; empty
// without a curve.
QString QuantCurveEquation(const TQuantParam& p);
// Title of the curve plot's concentration axis: "Conc. " and the unit, then
// "   R = " and r with 6 decimals ("   R = 1" for coefficients given; no r
// for a quadratic), then two blanks and the equation.
QString QuantAxisTitle(const TQuantParam& p, const QString& concWord = QStringLiteral("Conc. "));

}  // namespace absorbix
