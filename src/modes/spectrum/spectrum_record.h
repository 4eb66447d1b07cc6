#pragma once
// One spectrum page as data: its caption, parameter record, stored points,
// acquisition time and found peaks. The plot, the table, the data file, the
// report and the export all read the page from here, so they cannot
// disagree. No widget and no run is involved: the file and processing
// functions (spectrum_record_file.h, spectrum_record_processing.h) work on
// records alone.

#include <QDateTime>
#include <QString>
#include <vector>

#include "modes/spectrum/spectrum_param.h"
#include "records/exam_point.h"

namespace absorbix {

// One found peak or valley.
struct TPeakMark {
    double X = 0;         // nm: the docked point's wavelength, else the fitted location on the grid
    double Y = 0;         // value at X as the mark shows it
    bool Peak = true;     // false: valley
    bool Shown = true;    // Mark / Unmark
    int PointIndex = -1;  // index of the docked point, -1 when not docked

    bool operator==(const TPeakMark&) const = default;
};

struct TSpectrumRecord {
    QString Caption;
    TSpectrumExamParam Param;
    // The stored points (floats as measured or derived; Ratio carries the
    // value). Never a truncated copy.
    TExamPointList Points;
    // Acquisition (end) time; invalid when unknown.
    QDateTime AcquiredAt;
    // The sample's name and remarks as typed for the measurement. The data
    // file has no place for them: a loaded record has none.
    QString Sample;
    QString Remarks;
    // What the values are when a conversion made them something other than
    // the data mode's own ("dA/dλ", "log A", "1/A"); empty otherwise.
    QString Quantity;
    std::vector<TPeakMark> Peaks;

    int Size() const { return static_cast<int>(Points.size()); }
    bool Empty() const { return Points.empty(); }
    // Wavelength of point i in nm. i must be below Size() (std::out_of_range
    // otherwise).
    double X(int i) const;
    // Display value of point i in Param.ResultType: Abs -log10(Ratio) (4 for
    // a ratio <= 0), T% and R 100 x Ratio, E the Ratio itself.
    double Value(int i) const;
    std::vector<double> Xs() const;
    std::vector<double> Values() const;

    bool operator==(const TSpectrumRecord&) const = default;
};

// The title of a record's value axis: its quantity, else the data mode's
// with its unit ("Abs", "T (%)", "E", "R (%)").
QString ValueAxisTitle(const TSpectrumRecord& record);
// The wavelength axis title, "Wavelength (nm)".
QString WavelengthAxisTitle();

}  // namespace absorbix
