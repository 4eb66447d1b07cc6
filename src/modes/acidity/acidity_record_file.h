#pragma once
// Acidity records in *.adt files, without a run: the same file class
// (TAcidityExamFile), so the same bytes as a run's save.
//
// Errors: I/O errors and damaged files raise ExamFileError, and so do a
// missing file, a file without the data-file magic, one without a
// parameter block and one with more acidity values than samples; a failed
// save keeps an older file of that name.

#include <QString>

#include "modes/acidity/acidity_record.h"

namespace absorbix {

TAcidityRecord LoadAcidityRecord(const QString& fileName, const QString& programFolder = {});
// Refuses (ExamFileError) a record with more acidity values than samples.
void SaveAcidityRecord(const QString& fileName, const TAcidityRecord& record);

}  // namespace absorbix
