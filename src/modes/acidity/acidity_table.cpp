/*
 * Turns an acidity page into rows of strings: two header rows, then one row per sample with its
 * number, cell, acidity, formula value and readings.
 */
#include "modes/acidity/acidity_table.h"

#include <algorithm>

#include "records/result_format.h"

namespace absorbix {

QString AcidityValueText(const std::optional<double>& value, int decimals) {
    if (!value) return QString();
    // The decimals are held to 2..5: 1 shows 2 places, and 7 shows 5.
    return FormatResult(std::clamp(decimals, 2, 5), *value);
}

std::vector<QStringList> AcidityTable(const TAcidityRecord& record, const TAcidityCaptions& captions) {
    const TAcidityParam& p = record.Param;
    QStringList first{captions.Number, captions.Index, QString(), captions.Abs};
    QStringList second{QString(), QString(), captions.Acidity, QString()};
    for (size_t i = 0; i < p.Waves.size(); ++i) {
        // Wavelengths beyond the given captions get an empty caption.
        first << (i < static_cast<size_t>(captions.Waves.size()) ? captions.Waves[static_cast<qsizetype>(i)] : QString());
        // Wavelengths are stored in tenths of nm: 5000 shows as 500.
        second << QString::number(p.Waves[i] / 10.0, 'g', 6);
    }
    std::vector<QStringList> rows{first, second};
    for (int s = 0; s < record.SampleCount(); ++s) {
        QStringList row{QString::number(s + 1), QString::number(record.Cell(s))};
        const std::optional<double> ph = record.AcidityOf(s);
        // The acidity shows up to 6 significant digits, not the page's decimals.
        row << (ph ? QString::number(*ph, 'g', 6) : QString());
        row << AcidityValueText(record.FormulaValue(s), p.ResultDecimal);
        for (int w = 0; w < record.WaveCount(); ++w) row << AcidityValueText(record.Reading(s, w), p.ResultDecimal);
        rows.push_back(row);
    }
    return rows;
}

}  // namespace absorbix
