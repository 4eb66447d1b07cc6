#pragma once
// Kinetics records in *.knd files, without a run: the same file class
// (TKineticsExamFile), so the same bytes as a run's save and load.
//
// Errors: as spectrum_record_file.h. File input and output errors arrive
// as ExamFileError; a failed save keeps an older file of that name.
//
// A stored interval or measuring time outside the parameter dialog's
// limits is brought into them when the file is read (kinetics_timing.h);
// the sentence that says so comes back to the caller to show.

#include <QString>

#include "modes/kinetics/kinetics_record.h"
#include "modes/spectrum/spectrum_record_file.h"

namespace absorbix {

// Loads a .knd file into a record: its points, its parameter record (the
// fields a file does not store get the file's defaults; KinetFileName is
// the default data file inside `programFolder`), its acquisition time, and
// the file name without folder and extension as the caption. `note`, when
// given, receives what was changed to bring the timing into its limits
// (empty when nothing was). Raises ExamFileError also where a page cannot
// be made: no such file, no data-file magic, no parameter block.
TKineticsRecord LoadKineticsRecord(const QString& fileName, const QString& programFolder = {},
                                   QString* note = nullptr);

// The container's own outcomes without exceptions; I/O errors and damaged
// files still raise ExamFileError, leaving the record unchanged.
TRecordLoad TryLoadKineticsRecord(const QString& fileName, TKineticsRecord& record,
                                  const QString& programFolder = {}, QString* note = nullptr);

// Saves the record's points with its parameter record and acquisition time
// under fileName as it is. Raises ExamFileError when it cannot be written.
void SaveKineticsRecord(const QString& fileName, const TKineticsRecord& record);

}  // namespace absorbix
