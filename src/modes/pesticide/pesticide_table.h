#pragma once
// The table of a pesticide page, as text: the header row ("NO.", "Index",
// "Zero(Abs)", "3 minutes(Abs)", "R%"), then one row per position of every
// cycle (number from 1, cell, start and end absorbance, the inhibition rate
// in percent or "Blank" on the blank's row) and the "Avg" rows where the
// record has them. Values have ResultDecimal decimals; a missing value shows
// as "---". The window's grid, the report, the export and the command line
// print this one table.

#include <QString>
#include <QStringList>
#include <vector>

#include "modes/pesticide/pesticide_record.h"

namespace absorbix {

// Texts of the fixed captions, replaceable by the language file.
struct TPesticideCaptions {
    QString Number = QStringLiteral("NO.");
    QString Index = QStringLiteral("Index");
    QString Start = QStringLiteral("Zero(Abs)");
    QString End = QStringLiteral("3 minutes(Abs)");
    // The same columns shown as transmittance.
    QString StartTrans = QStringLiteral("Zero(T%)");
    QString EndTrans = QStringLiteral("3 minutes(T%)");
    QString Rate = QStringLiteral("R%");
    QString Blank = QStringLiteral("Blank");
    QString Average = QStringLiteral("Avg");
};

// All rows, the header first. With `transmittance` the start and end
// columns (and their averages) show 100 x 10^-A; the rates stay those of
// the absorbances.
std::vector<QStringList> PesticideTable(const TPesticideRecord& record, const TPesticideCaptions& captions = {},
                                        bool transmittance = false);

}  // namespace absorbix
