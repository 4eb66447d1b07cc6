#pragma once
// Spectrum records in *.std files, without a run: the same file class
// (TSpectrumExamFile), so the same bytes as a run's save and load.
//
// Errors: file input and output errors are not caught here. They arrive as
// ExamFileError (records/file_error.h), the exception the file classes
// raise: a file that cannot be created, written, opened or read, and, with
// damaged() set, a file whose content cannot be a data file (truncated,
// sections beyond its end, overlong texts). A failed save keeps an older
// file of that name untouched.
//
// The acquisition time is stored as days since 1899-12-30; an unknown time
// (an invalid AcquiredAt) is stored as day 0 and read back as unknown.

#include <QString>

#include "modes/spectrum/spectrum_record.h"

namespace absorbix {

// Loads a .std file into a record: its points, its parameter record (the
// fields a file does not store get the file's defaults; SpecFileName is the
// default data file inside `programFolder`), its acquisition time, and the
// file name without folder and extension as the caption. Raises
// ExamFileError also where a page cannot be made: no such file, a file
// without the data-file magic, or one without a parameter block.
TSpectrumRecord LoadSpectrumRecord(const QString& fileName, const QString& programFolder = {});

// What TryLoadSpectrumRecord found.
enum class TRecordLoad {
    Loaded,
    NoFile,         // blank name or no such file; the record is unchanged
    NotADataFile,   // no data-file magic; the record is unchanged
    NoParameters,   // points, time and caption loaded; Param is unchanged
};

// The container's own outcomes without exceptions for them; I/O errors and
// damaged files still raise ExamFileError, leaving the record unchanged.
TRecordLoad TryLoadSpectrumRecord(const QString& fileName, TSpectrumRecord& record,
                                  const QString& programFolder = {});

// Saves the record's points with its parameter record and acquisition time
// under fileName as it is (the caller gives it the extension). Raises
// ExamFileError when the file cannot be written.
void SaveSpectrumRecord(const QString& fileName, const TSpectrumRecord& record);

}  // namespace absorbix
