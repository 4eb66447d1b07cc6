#pragma once
// Spectrum files for the command line: loading a .std file through the
// spectrum exam, its table rows, and writing CSV.

#include <QString>
#include <memory>

#include "instrument/recording_owner.h"
#include "modes/spectrum/spectrum_exam.h"
#include "records/excel_export.h"

namespace absorbix::cli {

// An offline spectrum exam (no port) with a file loaded into it.
struct LoadedSpectrum {
    RecordingOwner owner;
    std::unique_ptr<TSpectrumExam> exam;
    TSpectrumExamParam param;
    TExamPointList points;
};

// Loads a .std file; prints the reason and returns nullptr when it cannot.
std::unique_ptr<LoadedSpectrum> LoadSpectrumFile(const QString& fileName, const QString& programFolder);

// "wavelength_nm,value" and one line per point, values in the data mode.
// Prints the reason and returns false when the file cannot be written.
bool WriteSpectrumCsv(const QString& fileName, const TSpectrumExamParam& param, const TExamPointList& points);

// The spectrum table as the window shows it: "No.", "Wavelength(nm)",
// "Value" rows without the header rows.
TRowDatas SpectrumTableRows(const TSpectrumExamParam& param, const TExamPointList& points);

// Saves through the spectrum file class; prints the error and returns false
// when the file classes raise one.
bool SaveSpectrum(TSpectrumExam& exam, const QString& fileName, const TSpectrumExamParam& param,
                  const TExamPointList& points);

}  // namespace absorbix::cli
