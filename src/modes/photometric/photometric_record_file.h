#pragma once
// Photometric records in *.pmd files, without a run: the same file class
// (TPhotometricExamFile), so the same bytes as a run's save.
//
// Errors: I/O errors and damaged files raise ExamFileError; a failed save
// keeps an older file of that name untouched. Where a page cannot be made
// (no such file, no data-file magic, no parameter block) LoadPhotometricRecord
// raises ExamFileError too. "Avg" rows are not stored: a file holds readings.

#include <QString>

#include "modes/photometric/photometric_record.h"

namespace absorbix {

TPhotometricRecord LoadPhotometricRecord(const QString& fileName, const QString& programFolder = {});
void SavePhotometricRecord(const QString& fileName, const TPhotometricRecord& record);

}  // namespace absorbix
