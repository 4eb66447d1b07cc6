#pragma once
// A pesticide page as an export document: the header block (TableExportHeader)
// and the page's table as the window shows it (1 header rows), its
// numbers with the page's decimals, a missing value empty.

#include "modes/pesticide/pesticide_record.h"
#include "records/export_document.h"

namespace absorbix {

TExportDocument PesticideExportDocument(const TPesticideRecord& record, const TExportSource& source = {});

}  // namespace absorbix
