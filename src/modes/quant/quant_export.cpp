/*
 * Turns a quantitative record into an export document: the common table header, then the method
 * number, concentration unit and curve equation, then one page for each kind, built from
 * QuantTable without its first row.
 */
#include "modes/quant/quant_export.h"

#include "modes/quant/quant_table.h"
#include "records/result_format.h"

namespace absorbix {

TExportDocument QuantExportDocument(const TQuantRecord& record, const TExportSource& source) {
    const TQuantParam& p = record.Param;
    TExportDocument doc;
    doc.title = record.Caption;
    doc.header = TableExportHeader(QStringLiteral("Quantitative"), record.Caption, source, record.AcquiredAt,
                                   p.ResultType, p.ResultDecimal, p.Waves);
    doc.header.emplace_back(QStringLiteral("Method"), QString::number(p.ExamMethod));
    doc.header.emplace_back(QStringLiteral("Unit"), UnitText(p.ConcUnit));
    doc.header.emplace_back(QStringLiteral("Curve"), QuantCurveEquation(p));
    const TQuantCaptions captions;
    // The kind row on top names the page; the captions and units follow.
    for (const auto& [kind, name] : {std::pair{qkStandard, captions.Standard}, std::pair{qkUnknown, captions.Unknown}}) {
        std::vector<QStringList> table = QuantTable(record, kind, false, captions);
        // The first row of QuantTable names the kind, and the page name already says it. That
        // leaves kQuantHeaderRows - 1 header rows, which is the count passed on below.
        if (!table.empty()) table.erase(table.begin());
        doc.pages.push_back(PageFromTextTable(name, table, kQuantHeaderRows - 1, kQuantHeaderRows - 2));
    }
    return doc;
}

}  // namespace absorbix
