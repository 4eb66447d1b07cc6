#pragma once
// The table of a DNA/protein page, as text: two header rows ("", "", "",
// "A1", "A2", "DNA", "Protein" over "NO.", "Index", "A1/A2", the two
// wavelengths in nm and the concentration unit twice), then one row per
// sample: number from 1, cell, the ratio, the readings at A1 and A2 and the
// nucleic-acid and protein values, with ResultDecimal decimals. A value
// that is missing (no reading, a ratio over a zero reading, anything that
// is no number) is blank, never a number it is not. The background reading
// has no column. The window's grid, the report, the export and the command
// line print this one table.

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "modes/dnaprot/dnaprot_record.h"

namespace absorbix {

struct TDNAProtCaptions {
    QString Number = QStringLiteral("NO.");
    QString Index = QStringLiteral("Index");
    QString Ratio = QStringLiteral("A1/A2");
    QString Dna = QStringLiteral("DNA");
    QString Protein = QStringLiteral("Protein");
};

// Columns of a data row.
enum TDNAProtColumn { dcNumber, dcIndex, dcRatio, dcA1, dcA2, dcDna, dcProtein, dcColumnCount };

// A value with `decimals` (2 to 5) decimals; empty when missing.
QString DNAProtValueText(const std::optional<double>& value, int decimals);

// The values of a sample's row: ratio, A1, A2, nucleic acid, protein.
std::vector<std::optional<double>> DNAProtRowValues(const TDNAProtRecord& record, int sample);

// All rows, headers first.
std::vector<QStringList> DNAProtTable(const TDNAProtRecord& record, const TDNAProtCaptions& captions = {});

}  // namespace absorbix
