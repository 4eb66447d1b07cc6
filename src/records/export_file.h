#pragma once
// Writing an export document to a file in one of the formats. The file is
// written under a temporary name in the same folder and renamed over the
// target only when complete, so a failed export never destroys a file that
// was there.

#include <QString>
#include <QStringList>
#include <optional>

#include "records/export_document.h"

namespace absorbix {

enum class TExportFormat { Csv, Xlsx, Jcamp };

// "csv", "xlsx", "jdx".
QString ExportExtension(TExportFormat format);
// The format of "csv", "xlsx", "jcamp" (or "jdx", "dx"); none for another.
std::optional<TExportFormat> ExportFormatNamed(const QString& name);
// The file dialogs' filter: "CSV files (*.csv)", "Excel workbooks (*.xlsx)",
// "JCAMP-DX files (*.jdx *.dx)".
QString ExportFilter(TExportFormat format);

// Writes `doc` to `fileName` (the format's extension added when the name
// has none). JCAMP-DX needs curves: one file per curve (JcampFileNames).
// Returns the names written. Raises FileError with the reason (no curves
// for JCAMP-DX, I/O); an existing file is then kept.
QStringList WriteExport(const TExportDocument& doc, TExportFormat format, const QString& fileName);

}  // namespace absorbix
