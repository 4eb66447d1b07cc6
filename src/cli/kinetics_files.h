#pragma once
// Kinetics pages for the command line: records loaded and saved through
// the record file functions (no run is made), and their CSV.

#include <QString>

#include "modes/kinetics/kinetics_record.h"

namespace absorbix::cli {

// Loads a .knd file into `record`; prints the reason and returns false when
// it cannot (no such file, not a data file, no parameters, damaged, I/O).
// A stored interval or measuring time outside the dialog's limits is
// brought into them, and what was changed is printed on stderr.
bool LoadKineticsFile(const QString& fileName, const QString& programFolder, TKineticsRecord& record);
// Saves the record under fileName; prints the error and returns false when
// the file classes raise one (an older file of that name is kept).
bool SaveKineticsFile(const QString& fileName, const TKineticsRecord& record);
// The page as CSV (KineticsCsvText); prints the reason and returns false
// when the file cannot be written.
bool WriteKineticsCsv(const QString& fileName, const TKineticsRecord& record);

}  // namespace absorbix::cli
