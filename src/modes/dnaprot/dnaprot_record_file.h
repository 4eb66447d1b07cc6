#pragma once
// DNA/protein records in *.dpt files, without a run: the same file class
// (TDNAProtExamFile), so the same bytes as a run's save.
//
// Errors: I/O errors and damaged files raise ExamFileError, and so do a
// missing file, a file without the data-file magic and one without a
// parameter block; a failed save keeps an older file of that name.

#include <QString>

#include "modes/dnaprot/dnaprot_record.h"

namespace absorbix {

TDNAProtRecord LoadDNAProtRecord(const QString& fileName, const QString& programFolder = {});
void SaveDNAProtRecord(const QString& fileName, const TDNAProtRecord& record);

}  // namespace absorbix
