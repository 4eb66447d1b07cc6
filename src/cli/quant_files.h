#pragma once
// Quantitative pages for the command line: records loaded and saved through
// the record file functions, their solutions as text and JSON, and the
// standards of a CSV file.
//
// Solution rows: "cell,abs,conc" (six decimals, "---" where there is no
// value). Export rows: "kind,no,cell,conc,abs" and one column per wavelength
// ("550nm"), kind "standard" or "unknown".

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "modes/quant/quant_math.h"
#include "modes/quant/quant_record.h"

namespace absorbix::cli {

// "cell,abs,conc" of solution s.
QString QuantSolutionLine(const TQuantRecord& record, TQuantKind kind, int s);

// The rows of a "conc,abs" file: one standard per line, blank lines
// skipped, a first line that is not two numbers taken as a header. Prints
// the reason and returns nothing when the file cannot be read or a line is
// not two numbers.
std::optional<std::vector<TCurvePoint>> ReadStandardsCsv(const QString& fileName);

// A .qtd page or a .qmtd method as the window shows it after a load (the
// curve fitted where the file asks for it); prints the reason and returns
// false when it cannot be loaded.
bool LoadQuantFile(const QString& fileName, const QString& programFolder, bool method, TQuantRecord& record);
// Saves the page (or its method); prints the error and returns false on
// failure (an older file of that name is kept).
bool SaveQuantFile(const QString& fileName, const TQuantRecord& record, bool method);

QJsonObject QuantParamJson(const TQuantParam& p);
// Standards and unknowns: no, cell, conc, abs, readings (null where there is
// no value).
QJsonObject QuantSolutionsJson(const TQuantRecord& record);

// The export rows, header first.
std::vector<QStringList> QuantExportRows(const TQuantRecord& record);
// The export rows as CSV; prints the reason and returns false when the file
// cannot be written.
bool WriteQuantCsv(const QString& fileName, const TQuantRecord& record);
// The window's two tables, standards then unknowns, for the spreadsheet.
std::vector<QStringList> QuantSheetRows(const TQuantRecord& record);

}  // namespace absorbix::cli
