#pragma once
// The rows of a spectrum page's table, as the window shows them and the
// exports write them: "No.", "Wavelength(nm)" and "Value", one row per
// point of the record, without the header rows.

#include "modes/spectrum/spectrum_record.h"
#include "records/excel_export.h"

#include <QByteArray>
#include <utility>
#include <vector>

namespace absorbix {

TRowDatas SpectrumTableRows(const TSpectrumRecord& record);

// What a page's export says of it, as (key, value) pairs: sample,
// remarks, operator, acquisition time, data mode, wavelength range and
// interval.
std::vector<std::pair<QString, QString>> SpectrumHeader(const TSpectrumRecord& record, const QString& operatorName);

// The rows of a page's spreadsheet: the header block, a blank row, the
// column titles ("No.", "Wavelength(nm)" and the value axis title) and the
// table.
TRowDatas SpectrumSheetRows(const TSpectrumRecord& record, const QString& operatorName);

// A page as CSV: "# key: value" lines of the header, then
// "wavelength_nm,<value axis title>" and one line per point, "." as the
// decimal point whatever the locale.
QByteArray SpectrumCsvText(const TSpectrumRecord& record, const QString& operatorName);

}  // namespace absorbix
