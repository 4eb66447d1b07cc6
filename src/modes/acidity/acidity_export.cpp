/*
 * Builds the export document of one acidity page: the shared table header, then one "Method" entry
 * and one "Formula" entry per formula, then a single page made from the acidity table.
 */
#include "modes/acidity/acidity_export.h"

#include "modes/acidity/acidity_table.h"
#include "records/result_format.h"

namespace absorbix {

TExportDocument AcidityExportDocument(const TAcidityRecord& record, const TExportSource& source) {
    const TAcidityParam& p = record.Param;
    TExportDocument doc;
    doc.title = record.Caption;
    doc.header = TableExportHeader(QStringLiteral("Acidity"), record.Caption, source, record.AcquiredAt, p.ResultType,
                                   p.ResultDecimal, p.Waves);
    // The method goes out as its stored number, not as its name.
    doc.header.emplace_back(QStringLiteral("Method"), QString::number(p.ExamMethod));
    for (const TFormula& f : p.Formulas) doc.header.emplace_back(QStringLiteral("Formula"), f.Content);
    // A page without a caption is titled "Acidity"; the 2 marks the first two table rows as header
    // rows.
    doc.pages.push_back(PageFromTextTable(record.Caption.isEmpty() ? QStringLiteral("Acidity") : record.Caption,
                                          AcidityTable(record), 2));
    return doc;
}

}  // namespace absorbix
