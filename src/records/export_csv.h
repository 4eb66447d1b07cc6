#pragma once
// An export document as CSV (RFC 4180, UTF-8, CRLF, "." as the decimal
// point whatever the locale): the header block as "# key: value" lines,
// then per page a row of column headings with their units and the table.
// A document of several pages puts a "# Page: name" line and a blank line
// before each page. A field holding a comma, a quote or a line break is
// quoted; a missing value is an empty field.

#include <QByteArray>
#include <QString>

#include "records/export_document.h"

namespace absorbix {

QByteArray ExportCsvText(const TExportDocument& doc);

// One CSV field, quoted when it has to be.
QByteArray CsvField(const QString& text);

}  // namespace absorbix
