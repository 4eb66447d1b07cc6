/*
 * Turns a photometric page into rows of text as the window shows it. Two caption rows come first,
 * then one row per sample with its number, cell and mode before its value columns. "Avg" rows of
 * means stand where AverageAfter places them.
 */
#include "modes/photometric/photometric_table.h"

#include <algorithm>

#include "records/result_format.h"

namespace absorbix {

QString ValueText(const std::optional<double>& value, int decimals) {
    // A missing value shows as "---". Decimals are held between 2 and 5, so ResultDecimal 7 prints
    // 5 places.
    if (!value) return QStringLiteral("---");
    // "0.000", not "-0.000", for a small negative reading.
    return FormatResult(std::clamp(decimals, 2, 5), *value);
}

std::vector<QStringList> PhotometricTable(const TPhotometricRecord& record, const TPhotometricCaptions& captions) {
    const TPhotometricParam& p = record.Param;
    // Row one holds a letter for each wave (A for the first) and then each formula's title. Row
    // two holds the three captions, the wave captions and the formula texts. Row one's first three
    // cells stay blank.
    QStringList letters{QString(), QString(), QString()};
    QStringList names{captions.Number, captions.Index, captions.Mode};
    for (size_t i = 0; i < p.Waves.size(); ++i) {
        letters << QString(QChar('A' + static_cast<int>(i)));
        names << WaveCaption(p.Waves[i]);
    }
    for (const TFormula& f : p.Formulas) {
        letters << f.Title;
        names << f.Content;
    }
    std::vector<QStringList> rows{letters, names};
    const QString mode = p.ResultType == 1 ? QStringLiteral("T%") : QStringLiteral("Abs");
    size_t nextAverage = 0;
    // nextAverage only moves forward, so AverageAfter has to be ascending. Each entry equal to the
    // samples so far adds a row of means over those samples, and a repeated entry repeats the row.
    auto averageRows = [&](int samples) {
        while (nextAverage < record.AverageAfter.size() && record.AverageAfter[nextAverage] == samples) {
            QStringList row{captions.Average, QString(), mode};
            for (const auto& v : AverageValues(record, samples)) row << ValueText(v, p.ResultDecimal);
            rows.push_back(row);
            ++nextAverage;
        }
    };
    const int samples = record.SampleCount();
    for (int s = 0; s < samples; ++s) {
        // Called before each sample and once after the loop. An entry of 0 puts an "Avg" row above
        // the first sample, an entry equal to SampleCount puts one at the end, and larger entries
        // are never shown.
        averageRows(s);
        QStringList row{QString::number(s + 1), QString::number(record.Cell(s)), mode};
        for (const auto& v : record.Values(s)) row << ValueText(v, p.ResultDecimal);
        rows.push_back(row);
    }
    averageRows(samples);
    return rows;
}

}  // namespace absorbix
