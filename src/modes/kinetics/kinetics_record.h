#pragma once
// One kinetics page as data: its caption, parameter record, stored points,
// acquisition time, found peaks and its accepted enzyme activity.
// The plot, the table, the data file, the report and the export all read
// the page from here. It is the spectrum page read with time for
// wavelength: x is the point's time in seconds.

#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

#include "modes/kinetics/kinetics_activity.h"
#include "modes/kinetics/kinetics_param.h"
#include "modes/spectrum/spectrum_record.h"
#include "records/exam_point.h"

namespace absorbix {

struct TKineticsRecord {
    QString Caption;
    TKineticsExamParam Param;
    // The stored points as measured (Ratio carries the value), cell after
    // cell, each cell with one point per time step. Never a truncated copy.
    TExamPointList Points;
    // Acquisition (end) time; invalid when unknown.
    QDateTime AcquiredAt;
    // Typed for the measurement; the data file has no place for them.
    QString Sample;
    QString Remarks;
    // What the values are when a conversion made them something other than
    // the data mode's own; empty otherwise.
    QString Quantity;
    std::vector<TPeakMark> Peaks;  // X in seconds
    // The last activity accepted for this page (kinetics_activity.h); the
    // data file has no place for it.
    std::optional<TActivityResult> Activity;

    int Size() const { return static_cast<int>(Points.size()); }
    bool Empty() const { return Points.empty(); }
    // Time of point i in seconds. i must be below Size() (std::out_of_range
    // otherwise).
    double X(int i) const;
    // Display value of point i in Param.ResultType: Abs -log10(Ratio) (4 for
    // a ratio <= 0), T% 100 x Ratio, E the Ratio itself.
    double Value(int i) const;
    std::vector<double> Xs() const;
    std::vector<double> Values() const;

    // Points of one cell: the time points of the parameters when the points
    // divide into such blocks, else all points (one block).
    int PointsPerCell() const;
    int CellBlockCount() const;
    // The cell block b was measured in when the parameters name it (a run
    // over several cells), else 0.
    int BlockCell(int block) const;

    bool operator==(const TKineticsRecord&) const = default;
};

// The title of a kinetics page's value axis: its quantity, else the data
// mode's ("Abs", "T (%)", "E").
QString ValueAxisTitle(const TKineticsRecord& record);
// The time axis title, "Time(s)".
QString TimeAxisTitle();

}  // namespace absorbix
