#pragma once
// Pesticide pages for the command line: records loaded and saved through
// the record file functions (no run is made) and their rows as text.
//
// Rows: a header ("cell", "a_start", "a_end", "rate_percent"), then one row
// per position of every cycle: the cell, the start and end absorbance with
// six decimals and the inhibition rate in percent ("blank" on the blank's
// row, "---" where there is no value).

#include <QString>
#include <QStringList>
#include <vector>

#include "modes/pesticide/pesticide_record.h"

namespace absorbix::cli {

QStringList PesticideCsvHeader();
std::vector<QStringList> PesticideCsvRows(const TPesticideRecord& record);

// Loads a .ptd file into `record`; prints the reason and returns false when
// it cannot.
bool LoadPesticideFile(const QString& fileName, const QString& programFolder, TPesticideRecord& record);
// Saves the record; prints the error and returns false when it cannot (an
// older file of that name is kept).
bool SavePesticideFile(const QString& fileName, const TPesticideRecord& record);
// The header and the rows; false with the reason printed when the file
// cannot be written.
bool WritePesticideCsv(const QString& fileName, const TPesticideRecord& record);

}  // namespace absorbix::cli
