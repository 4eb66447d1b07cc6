/*
 * Turns a TPesticideRecord into text rows: one header, then one row per reading, with "Avg" rows
 * inserted at the counts listed in AverageAfter. Start and end values are converted to
 * transmittance before averaging, so each average is the mean of the numbers shown in its column.
 */
#include "modes/pesticide/pesticide_table.h"

#include <cmath>

#include "modes/photometric/photometric_table.h"

namespace absorbix {

namespace {

// Percent transmittance is 100 x 10^-A; for example A = 0.5 gives about 31.62. A missing value, or
// any value in absorbance mode, is returned unchanged.
std::optional<double> Shown(const std::optional<double>& absorbance, bool transmittance) {
    if (!absorbance || !transmittance) return absorbance;
    return 100.0 * std::pow(10.0, -*absorbance);
}

}  // namespace

std::vector<QStringList> PesticideTable(const TPesticideRecord& record, const TPesticideCaptions& captions,
                                        bool transmittance) {
    const int decimals = record.Param.ResultDecimal;
    std::vector<QStringList> table{QStringList{captions.Number, captions.Index,
                                               transmittance ? captions.StartTrans : captions.Start,
                                               transmittance ? captions.EndTrans : captions.End, captions.Rate}};
    const std::vector<TPesticideRow> rows = record.Rows();
    // The rows as shown: averages are means of the values in the columns.
    std::vector<TPesticideRow> shown = rows;
    for (TPesticideRow& r : shown) r.Start = Shown(r.Start, transmittance), r.End = Shown(r.End, transmittance);
    // Index of the next unused AverageAfter entry. The lambda only moves it forward, so entries
    // are used in order.
    size_t nextAverage = 0;
    // Emits one "Avg" row for each AverageAfter entry equal to the number of rows already written,
    // and duplicates each give a row. For example, with AverageAfter {3} and 5 rows, the average
    // comes after the row numbered 3 and before the one numbered 4.
    auto averageRows = [&](size_t count) {
        while (nextAverage < record.AverageAfter.size() &&
               static_cast<size_t>(record.AverageAfter[nextAverage]) == count) {
            // Averages belong to no cell, so the index column stays empty.
            QStringList line{captions.Average, QString()};
            for (const auto& v : PesticideAverages(shown, count)) line << ValueText(v, decimals);
            table.push_back(line);
            ++nextAverage;
        }
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        averageRows(i);
        const TPesticideRow& r = shown[i];
        table.push_back(QStringList{QString::number(i + 1), QString::number(r.Cell), ValueText(r.Start, decimals),
                                    r.End ? ValueText(r.End, decimals) : QString(),
                                    // Rate and "Blank" come with the end phase.
                                    !r.End ? QString() : r.Blank ? captions.Blank : ValueText(r.RatePercent, decimals)});
    }
    // Catches entries equal to the row count, which put the average after the last row. Larger or
    // out-of-order entries are never reached.
    averageRows(rows.size());
    return table;
}

}  // namespace absorbix
