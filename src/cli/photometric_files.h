#pragma once
// Photometric pages for the command line: records loaded and saved through
// the record file functions (no run is made) and their rows as text.
//
// Rows: a header ("no", "cell", "mode", one column per wavelength such as
// "500nm", one per formula titled as the formula), then one row per sample:
// its number, its cell, "Abs" or "T%", the readings and the formula values
// with six decimals. A value that is missing shows as "---".

#include <QString>
#include <QStringList>

#include "modes/photometric/photometric_record.h"

namespace absorbix::cli {

QStringList PhotometricCsvHeader(const TPhotometricParam& param);
// The row of sample `sample` of the record, numbered `number`.
QStringList PhotometricCsvRow(const TPhotometricRecord& record, int sample, int number);
// Fields joined by ",", a field that holds "," or '"' quoted.
QString CsvLine(const QStringList& fields);

// Loads a .pmd file into `record`; prints the reason and returns false when
// it cannot (no such file, not a data file, no parameters, damaged, I/O).
bool LoadPhotometricFile(const QString& fileName, const QString& programFolder, TPhotometricRecord& record);
// Saves the record under fileName; prints the error and returns false when
// the file classes raise one (an older file of that name is kept).
bool SavePhotometricFile(const QString& fileName, const TPhotometricRecord& record);
// The header and every sample's row, numbered from 1. Prints the reason and
// returns false when the file cannot be written.
bool WritePhotometricCsv(const QString& fileName, const TPhotometricRecord& record);

}  // namespace absorbix::cli
