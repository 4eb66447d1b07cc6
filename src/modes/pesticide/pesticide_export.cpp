/*
 * Builds an export document from one pesticide record: a header with the record's data mode,
 * decimals and wavelength, and one page from the record's table.
 */
#include "modes/pesticide/pesticide_export.h"

#include "modes/pesticide/pesticide_table.h"

namespace absorbix {

TExportDocument PesticideExportDocument(const TPesticideRecord& record, const TExportSource& source) {
    const TPesticideParam& p = record.Param;
    TExportDocument doc;
    doc.title = record.Caption;
    doc.header = TableExportHeader(QStringLiteral("Pesticide residue"), record.Caption, source, record.AcquiredAt,
                                   p.ResultType, p.ResultDecimal, {p.Wavelength});
    // An empty caption names the page Pesticide.
    doc.pages.push_back(PageFromTextTable(record.Caption.isEmpty() ? QStringLiteral("Pesticide") : record.Caption,
                                          PesticideTable(record), 1));
    return doc;
}

}  // namespace absorbix
