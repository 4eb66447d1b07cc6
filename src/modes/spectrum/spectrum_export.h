#pragma once
// A spectrum page as an export document: the header (mode, sample,
// remarks, operator, instrument, acquisition time, data mode, decimals,
// wavelength range, interval, scan speed), one page with the columns "No.",
// "Wavelength" (nm, one decimal) and the value (the page's decimals), and
// the curve as a series for the chart and JCAMP-DX.

#include "modes/spectrum/spectrum_record.h"
#include "records/export_document.h"

namespace absorbix {

TExportDocument SpectrumExportDocument(const TSpectrumRecord& record, const TExportSource& source = {});

// "Fast", "Middle", "Slow"; empty for another value.
QString ScanSpeedName(int speed);

}  // namespace absorbix
