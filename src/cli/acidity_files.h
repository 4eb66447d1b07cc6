#pragma once
// Acidity pages for the command line: records loaded and saved through the
// record file functions, their rows and their curve as text.
//
// Rows: "cell", "ph", "value", then one row per sample with six decimals;
// a value that is missing is an empty field. The curve line: "curve", then
// the coefficients from the highest power down.

#include <QString>
#include <QStringList>

#include "modes/acidity/acidity_record.h"

namespace absorbix::cli {

QStringList AcidityCsvHeader();
QStringList AcidityCsvRow(const TAcidityRecord& record, int sample);
QStringList AcidityCurveLine(const TAcidityCurve& curve);

// Prints the reason and returns false when the file cannot be loaded or
// saved (an older file of that name is kept).
bool LoadAcidityFile(const QString& fileName, const QString& programFolder, TAcidityRecord& record);
bool SaveAcidityFile(const QString& fileName, const TAcidityRecord& record);
bool WriteAcidityCsv(const QString& fileName, const TAcidityRecord& record);

}  // namespace absorbix::cli
