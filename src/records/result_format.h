#pragma once
// Number and text helpers shared by the mode windows' tables and reports.

#include <QString>
#include <QStringList>
#include <cstdint>

namespace absorbix {

// A result with a fixed number of decimals and at least one integer digit:
// 1 and 2 give two decimals, 3 to 6 that many; any other count gives an
// empty string. A value that rounds to zero carries no minus sign.
QString FormatResult(int decimals, double value);

// Concentration unit by index: "ng/ul", "ng/ml", "ug/ul", "ug/ml", "mg/l",
// "ppb", "ppm", "mol/l"; empty for other indices. The one unit table of the
// parameter dialogs, the tables, the reports and the exports: a page shows
// the unit its user chose.
QString UnitText(int index);
// All units in index order, as the dialogs list them.
QStringList UnitTexts();

// Caption of a standard curve: target 0 "C = ...Abs", target 1 "Abs = ...C",
// e.g. "C = K2*Abs^2+ K1*Abs+ K0"; empty for another target.
QString CurveCaption(int target, int power);

// The file name without folder and without everything from its first dot:
// "/data/run.2024.dpt" gives "run".
QString FileTitle(const QString& fileName);

// A wavelength in tenths of a nanometre as a column caption: "650.5nm" for
// 6505, "260nm" for 2600.
QString WaveCaption(int tenths);

// Integer part, plus one when the fractional part is at least 0.5.
int64_t RoundHalfUp(double value);

}  // namespace absorbix
