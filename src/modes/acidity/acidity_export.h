#pragma once
// An acidity page as an export document: the header block (TableExportHeader, the method and unit)
// and the page's table as the window shows it (2 header rows), its
// numbers with the page's decimals, a missing value empty.

#include "modes/acidity/acidity_record.h"
#include "records/export_document.h"

namespace absorbix {

TExportDocument AcidityExportDocument(const TAcidityRecord& record, const TExportSource& source = {});

}  // namespace absorbix
