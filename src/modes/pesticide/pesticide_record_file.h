#pragma once
// Pesticide records in *.ptd files, without a run: the same file class
// (TPesticideExamFile), so the same bytes as a run's save.
//
// Errors: I/O errors and damaged files raise ExamFileError; a failed save
// keeps an older file of that name untouched. Where a page cannot be made
// (no such file, no data-file magic, no parameter block) LoadPesticideRecord
// raises ExamFileError too. "Avg" rows and which cycles measured a blank are
// not stored: a file holds readings.

#include <QString>

#include "modes/pesticide/pesticide_record.h"

namespace absorbix {

TPesticideRecord LoadPesticideRecord(const QString& fileName, const QString& programFolder = {});
void SavePesticideRecord(const QString& fileName, const TPesticideRecord& record);

}  // namespace absorbix
