#pragma once
// DNA/protein pages for the command line: records loaded and saved through
// the record file functions and their rows as text.
//
// Rows: "cell", "ratio", "nucleic_acid", "protein", then one row per
// sample with six decimals; a value that is missing is an empty field.

#include <QString>
#include <QStringList>

#include "modes/dnaprot/dnaprot_record.h"

namespace absorbix::cli {

QStringList DNAProtCsvHeader();
QStringList DNAProtCsvRow(const TDNAProtRecord& record, int sample);

// Prints the reason and returns false when the file cannot be loaded or
// saved (an older file of that name is kept).
bool LoadDNAProtFile(const QString& fileName, const QString& programFolder, TDNAProtRecord& record);
bool SaveDNAProtFile(const QString& fileName, const TDNAProtRecord& record);
bool WriteDNAProtCsv(const QString& fileName, const TDNAProtRecord& record);

}  // namespace absorbix::cli
