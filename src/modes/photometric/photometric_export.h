#pragma once
// A photometric page as an export document: the header block (TableExportHeader, the formulas)
// and the page's table as the window shows it (2 header rows), its
// numbers with the page's decimals, a missing value empty.

#include "modes/photometric/photometric_record.h"
#include "records/export_document.h"

namespace absorbix {

TExportDocument PhotometricExportDocument(const TPhotometricRecord& record, const TExportSource& source = {});

}  // namespace absorbix
