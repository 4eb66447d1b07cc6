#pragma once
// An export document as an XLSX workbook (libxlsxwriter): one sheet per
// page, each with the document's header block (key, value), a blank row,
// the column headings with their units and the table. Numbers are number
// cells formatted with the page's decimals ("0.000"), texts are text cells,
// a missing value is an empty cell. A curve page also holds its curves'
// data to the right of the table, an x and a y column per curve, and a
// native scatter chart of them.

#include <QString>

#include "records/export_document.h"

namespace absorbix {

// Writes the workbook straight to `fileName` (see WriteExport for the safe
// replacement of an existing file). Raises FileError on failure.
void WriteXlsxFile(const TExportDocument& doc, const QString& fileName);

// A valid, unique sheet name for a page name: the characters a sheet name
// may not hold ([ ] : * ? / and the backslash) replaced, at most 31
// characters, "Sheet<n>" when nothing is left.
QString XlsxSheetName(const QString& pageName, int pageIndex, const QStringList& taken);

}  // namespace absorbix
