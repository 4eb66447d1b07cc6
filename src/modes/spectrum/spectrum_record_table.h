#pragma once
// The rows of a spectrum page's table, as the window shows them and the
// exports write them: "No.", "Wavelength(nm)" and "Value", one row per
// point of the record, without the header rows.

#include "modes/spectrum/spectrum_record.h"
#include "records/excel_export.h"

namespace absorbix {

TRowDatas SpectrumTableRows(const TSpectrumRecord& record);

}  // namespace absorbix
