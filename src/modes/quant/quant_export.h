#pragma once
// A quantitative page as an export document: the header block
// (TableExportHeader, the method, unit and curve equation) and its two
// tables, "Standard" and "Unknown", as pages (three header rows each, the
// last of them the units and wavelengths), their numbers with the page's
// decimals, a missing value empty.

#include "modes/quant/quant_record.h"
#include "records/export_document.h"

namespace absorbix {

TExportDocument QuantExportDocument(const TQuantRecord& record, const TExportSource& source = {});

}  // namespace absorbix
