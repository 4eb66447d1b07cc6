#pragma once
// Spectrum files for the command line: records loaded and saved through the
// record file functions (no run is made), their table rows, and CSV.

#include <QString>

#include "modes/spectrum/spectrum_record.h"
#include "modes/spectrum/spectrum_record_table.h"

namespace absorbix::cli {

struct CliContext;

// Loads a .std file into `record`; prints the reason and returns false when
// it cannot (no such file, not a data file, no parameters, damaged, I/O).
bool LoadSpectrumFile(const QString& fileName, const QString& programFolder, TSpectrumRecord& record);

// The program folder when it can be loaded, else empty; it only supplies
// the default data file name of loaded parameter records, so a file
// command never depends on it.
QString ProgramFolderOrEmpty(CliContext& ctx);

// "wavelength_nm,value" and one line per point, values in the data mode.
// Prints the reason and returns false when the file cannot be written.
bool WriteSpectrumCsv(const QString& fileName, const TSpectrumRecord& record);


// Saves the record under fileName; prints the error and returns false when
// the file classes raise one.
bool SaveSpectrumFile(const QString& fileName, const TSpectrumRecord& record);

}  // namespace absorbix::cli
