#pragma once
// A kinetics page as an export document: the header (mode, sample,
// remarks, operator, instrument, acquisition time, data mode, decimals,
// wavelength, measuring time, interval, the accepted activity), one page
// with the columns "No.", "Time" (s) and the value (the page's decimals),
// led by "Cell" (or "Block" when a file does not name the cells) for a page
// of several cells, and one curve per cell for the chart and JCAMP-DX.

#include "modes/kinetics/kinetics_record.h"
#include "records/export_document.h"

namespace absorbix {

TExportDocument KineticsExportDocument(const TKineticsRecord& record, const TExportSource& source = {});

}  // namespace absorbix
