#pragma once
// The rows of a kinetics page's table, as the window shows them and the
// exports write them: "No.", "Time(s)" and "Value", one row per point of
// the record (the time truncated to whole seconds, the value with the
// page's decimals), without the header rows.

#include <QByteArray>
#include <utility>
#include <vector>

#include "modes/kinetics/kinetics_record.h"
#include "records/excel_export.h"

namespace absorbix {

TRowDatas KineticsTableRows(const TKineticsRecord& record);

// What a page's export says of it, as (key, value) pairs: sample, remarks,
// operator, acquisition time, data mode, wavelength, measuring time and
// interval.
std::vector<std::pair<QString, QString>> KineticsHeader(const TKineticsRecord& record, const QString& operatorName);

// The rows of a page's spreadsheet: the header block, a blank row, the
// column titles ("No.", "Time(s)" and the value axis title) and the table.
TRowDatas KineticsSheetRows(const TKineticsRecord& record, const QString& operatorName);

// One CSV line of a reading, "time_s,value" ("." as the decimal point
// whatever the locale; the value in full precision).
QByteArray KineticsCsvLine(double timeSeconds, double value);

// A page as CSV: "# key: value" lines of the header, then
// "time_s,<value axis title>" and one line per point; a page of several
// cells starts each line with its cell ("cell,time_s,..."), or, when the
// cells are not known (a loaded file), with the block's number from 1
// ("block,time_s,...").
QByteArray KineticsCsvText(const TKineticsRecord& record, const QString& operatorName);

}  // namespace absorbix
