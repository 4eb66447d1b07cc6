#include "modes/pesticide/pesticide_table.h"

#include "modes/photometric/photometric_table.h"

namespace absorbix {

std::vector<QStringList> PesticideTable(const TPesticideRecord& record, const TPesticideCaptions& captions) {
    const int decimals = record.Param.ResultDecimal;
    std::vector<QStringList> table{
        QStringList{captions.Number, captions.Index, captions.Start, captions.End, captions.Rate}};
    const std::vector<TPesticideRow> rows = record.Rows();
    size_t nextAverage = 0;
    auto averageRows = [&](size_t count) {
        while (nextAverage < record.AverageAfter.size() &&
               static_cast<size_t>(record.AverageAfter[nextAverage]) == count) {
            QStringList line{captions.Average, QString()};
            for (const auto& v : PesticideAverages(rows, count)) line << ValueText(v, decimals);
            table.push_back(line);
            ++nextAverage;
        }
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        averageRows(i);
        const TPesticideRow& r = rows[i];
        table.push_back(QStringList{QString::number(i + 1), QString::number(r.Cell), ValueText(r.Start, decimals),
                                    r.End ? ValueText(r.End, decimals) : QString(),
                                    // Rate and "Blank" come with the end phase.
                                    !r.End ? QString() : r.Blank ? captions.Blank : ValueText(r.RatePercent, decimals)});
    }
    averageRows(rows.size());
    return table;
}

}  // namespace absorbix
