/*
 * Turns a record into text rows. The five values of a data row come from DNAProtRowValues in the
 * column order dcRatio to dcProtein, so that order and the TDNAProtColumn enum must agree. Any
 * missing value is printed blank.
 */
#include "modes/dnaprot/dnaprot_table.h"

#include <algorithm>

#include "records/result_format.h"

namespace absorbix {

QString DNAProtValueText(const std::optional<double>& value, int decimals) {
    if (!value) return QString();
    // Decimals are clamped to 2..5: ResultDecimal 3 stays 3, 0 becomes 2, and 7 becomes 5.
    return FormatResult(std::clamp(decimals, 2, 5), *value);
}

std::vector<std::optional<double>> DNAProtRowValues(const TDNAProtRecord& record, int sample) {
    // Only wavelength positions 0 and 1 are shown. The background reading at position 2 feeds the
    // formulas but has no column.
    return {record.FormulaValue(sample, 0), record.Reading(sample, 0), record.Reading(sample, 1),
            record.FormulaValue(sample, 1), record.FormulaValue(sample, 2)};
}

std::vector<QStringList> DNAProtTable(const TDNAProtRecord& record, const TDNAProtCaptions& captions) {
    const TDNAProtParam& p = record.Param;
    const QString unit = UnitText(p.ConcUnit);
    // A wavelength caption is empty when the record has fewer waves than that position.
    auto wave = [&](size_t i) { return i < p.Waves.size() ? WaveCaption(p.Waves[i]) : QString(); };
    std::vector<QStringList> rows{
        {QString(), QString(), QString(), QStringLiteral("A1"), QStringLiteral("A2"), captions.Dna, captions.Protein},
        {captions.Number, captions.Index, captions.Ratio, wave(0), wave(1), unit, unit}};
    for (int s = 0; s < record.SampleCount(); ++s) {
        // The cell comes from Cell(s), which is 0 for a sample without readings.
        QStringList row{QString::number(s + 1), QString::number(record.Cell(s))};
        for (const auto& v : DNAProtRowValues(record, s)) row << DNAProtValueText(v, p.ResultDecimal);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace absorbix
