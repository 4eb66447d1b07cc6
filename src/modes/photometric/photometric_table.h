#pragma once
// The table of a photometric page, as text: two header rows (letters and
// formula titles; "NO.", "Index", "Mode", the wavelengths in nm and the
// formula texts), then one row per sample (number from 1, cell, "Abs" or
// "T%", readings and formula values with ResultDecimal decimals) and the
// "Avg" rows where the record has them. A value that is missing shows as
// "---". The window's grid, the report, the export and the command line
// print this one table.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "modes/photometric/photometric_record.h"
#include "records/result_format.h"

namespace absorbix {

// Texts of the fixed captions, replaceable by the language file.
struct TPhotometricCaptions {
    QString Number = QStringLiteral("NO.");
    QString Index = QStringLiteral("Index");
    QString Mode = QStringLiteral("Mode");
    QString Average = QStringLiteral("Avg");
};

// A value with `decimals` decimals, "---" when missing.
QString ValueText(const std::optional<double>& value, int decimals);

// All rows, headers first.
std::vector<QStringList> PhotometricTable(const TPhotometricRecord& record, const TPhotometricCaptions& captions = {});

}  // namespace absorbix
