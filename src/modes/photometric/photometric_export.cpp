/*
 * Builds the export document of one photometric page. It holds the common table header, one header
 * entry "Formula <Title>" per formula with its text, and a single page with the page's table,
 * whose first two rows are marked as header rows.
 */
#include "modes/photometric/photometric_export.h"

#include "modes/photometric/photometric_table.h"

namespace absorbix {

TExportDocument PhotometricExportDocument(const TPhotometricRecord& record, const TExportSource& source) {
    const TPhotometricParam& p = record.Param;
    TExportDocument doc;
    doc.title = record.Caption;
    doc.header = TableExportHeader(QStringLiteral("Photometric"), record.Caption, source, record.AcquiredAt,
                                   p.ResultType, p.ResultDecimal, p.Waves);
    for (const TFormula& f : p.Formulas)
        doc.header.emplace_back(QStringLiteral("Formula ") + f.Title, f.Content);
    // A page without a caption is named "Photometric".
    doc.pages.push_back(PageFromTextTable(record.Caption.isEmpty() ? QStringLiteral("Photometric") : record.Caption,
                                          PhotometricTable(record), 2));
    return doc;
}

}  // namespace absorbix
