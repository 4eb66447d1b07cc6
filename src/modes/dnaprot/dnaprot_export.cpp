/*
 * Builds the export document of one page. Its header lines come from TableExportHeader, followed
 * by the unit and one "Formula n" line per formula, numbered from 1. Its single page is the same
 * text table DNAProtTable gives the window.
 */
#include "modes/dnaprot/dnaprot_export.h"

#include "modes/dnaprot/dnaprot_table.h"
#include "records/result_format.h"

namespace absorbix {

TExportDocument DNAProtExportDocument(const TDNAProtRecord& record, const TExportSource& source) {
    const TDNAProtParam& p = record.Param;
    TExportDocument doc;
    doc.title = record.Caption;
    doc.header = TableExportHeader(QStringLiteral("DNA/Protein"), record.Caption, source, record.AcquiredAt,
                                   p.ResultType, p.ResultDecimal, p.Waves);
    doc.header.emplace_back(QStringLiteral("Unit"), UnitText(p.ConcUnit));
    for (size_t i = 0; i < p.Formulas.size(); ++i)
        doc.header.emplace_back(QStringLiteral("Formula %1").arg(i + 1), p.Formulas[i].Content);
    // A page with an empty caption is named "DNA-Protein".
    doc.pages.push_back(PageFromTextTable(record.Caption.isEmpty() ? QStringLiteral("DNA-Protein") : record.Caption,
                                          DNAProtTable(record), 2));
    return doc;
}

}  // namespace absorbix
