#pragma once
// Processing of spectrum records as plain functions: conversions, arithmetic
// between two records and peak picking. They post no messages and touch no
// run; the spectrum exam's conversion and picking operations call the same
// code and only add their messages.
//
// Values are the display values of the points in the record's data mode
// (TSpectrumRecord::Value); a derived value v is stored into a point's Ratio
// as the ratio that displays as v (TSpectrumExamData::RatioForDisplay).

#include <QString>
#include <vector>

#include "instrument/korvel_binding.h"
#include "modes/spectrum/spectrum_processing_types.h"
#include "modes/spectrum/spectrum_record.h"

namespace absorbix {

// ---- conversions ----

// Caption of a converted page: "<source>--" and "ABS<--->T%", "Log",
// "Reciprocal", "Smooth" or "<order>-Derivative".
QString ConversionCaption(const QString& source, const TConversionChoice& choice);
// Parameter record of a converted page: Abs/T% of an Abs or T% source gives
// the other mode with display range 0 ... 100 (T%) or 0 ... 4 (Abs) and the
// source's grid, decimals, speed, reference and cell fields; every other
// conversion keeps the source's record.
TSpectrumExamParam DerivedParam(const TSpectrumExamParam& source, TConversionKind kind);
// Copies of the points for a conversion: X, gains, Reference, Sample and
// Ratio (Time, Dark and Factor take their defaults).
TExamPointList TargetCopies(const TExamPointList& points);
// A value rounded the way the peak marks show it: formatted with `decimals`
// decimals (2 to 5) and read back.
double Rounded(double value, int decimals);

// Seven-point cubic (Savitzky-Golay) smoothing, every sum divided by 42;
// false, values unchanged, for fewer than kSmoothPoints values.
constexpr int kSmoothPoints = 7;
bool SmoothValues(std::vector<double>& values);
// Point distance v of a derivative: Trunc(deltaLambda), 1 when below 1.
int DerivativeSpacing(double deltaLambda);
// `order` passes of the derivative with point distance v and h = v x
// stepNm: the least-squares slope through 11 points k - 5v ... k + 5v in
// the middle, neighbouring differences over h at the edges, D0 = D1.
// False, values unchanged, for fewer than 12v + 1 values.
bool DeriveValues(std::vector<double>& values, double stepNm, double deltaLambda, int order);
// Fewest points a conversion needs (1 for those without a minimum).
int MinimumPointsFor(const TConversionChoice& choice);

// The values of a conversion of `points` read in param.ResultType, one per
// point: for Abs/T% the display values in the other mode (WrongMode, no
// values, for E and R); log10 of positive values and 1 / x of non-zero
// values in single precision (others unchanged); the seven-point smoothing;
// the derivative of choice.Order passes with the step Stepping / 10. With
// too few points for smoothing or a derivative the values are the unchanged
// display values (TooFewPoints).
TConversionResult ConvertedValues(const TSpectrumExamParam& param, const TExamPointList& points,
                                  const TConversionChoice& choice, std::vector<double>& values);
// The same for any curve read in data mode `mode` (Abs, T%, E, R) with its
// points `step` apart along x (nm, s): the derivative's h is v x step.
TConversionResult ConvertedCurveValues(int mode, const TExamPointList& points, double step,
                                       const TConversionChoice& choice, std::vector<double>& values);

// The converted page of `source`: caption, DerivedParam, the source's
// acquisition time, sample name and remarks, and copies of its points carrying the converted values
// (Abs/T% keeps the stored ratios: Abs and T% share them; in E or R the
// result holds no points). No peaks.
TConversionResult ConvertRecord(const TSpectrumRecord& source, const TConversionChoice& choice,
                                TSpectrumRecord& out);
// What a conversion's values are: "log A", "1/T", "dA/dλ", "d²A/dλ²"; a
// smoothed record keeps its quantity, Abs/T% has the new mode's own.
QString ConvertedQuantity(const TSpectrumRecord& source, const TConversionChoice& choice);

// ---- arithmetic ----

// Point by point a op b (TSpectrumArithmetic operators) on the records'
// values. False, `out` untouched, when the two do not agree in WaveMin,
// WaveMax, Stepping and ResultType. The result has a's parameter record,
// acquisition time, sample name, remarks and points, one per point both records hold, each
// carrying its result; a division by 0 keeps the result before (0 first).
bool CombineRecords(const TSpectrumRecord& a, int op, const TSpectrumRecord& b, TSpectrumRecord& out);

// ---- peaks ----

// The detector's answer for values measured every `step` along x (a
// wavelength in nm, a time in s): the fit width in points is Trunc(width /
// step); of what it finds, only the peaks and valleys that stand out from
// the curve's noise are kept (peak_noise_filter.h).
KorvelPicking PickValues(const std::vector<double>& values, double step, double threshold, double width,
                         int selection);

// The detector's answer for the record's values: the fit width in points
// is Trunc(PickWidth / (Stepping / 10)); of what it finds, only the peaks
// and valleys that stand out from the curve's noise are kept
// (peak_noise_filter.h). loaded is false when the library or one of its
// entry points is missing.
KorvelPicking PickCurve(const TSpectrumExamParam& param, const std::vector<double>& values, double threshold,
                        double widthNm, int selection);
// The measured point a docked mark sits on: the fractional location plus
// 0.05, truncated.
int DockIndex(double location);

// Peaks (unless PickSelection is 1), then valleys (unless it is 0), in the
// order the detector gives them. Docked marks sit on the point DockIndex
// names (X its wavelength, Y its value; a location beyond the points gives
// no mark); free marks are placed on the grid, X = WaveMin / 10 + location x
// Stepping / 10, Y the fitted amplitude. False, no marks, when the library
// is missing.
bool FindPeaks(const TSpectrumRecord& record, const TPeakPickingSettings& settings, std::vector<TPeakMark>& marks);
// The same over any curve on a grid of x0 + i x step (PickWidth in the
// unit of x): docked marks sit on point DockIndex of xs and values, free
// marks at x0 + location x step with the fitted amplitude.
bool FindCurvePeaks(const std::vector<double>& xs, const std::vector<double>& values, double x0, double step,
                    const TPeakPickingSettings& settings, std::vector<TPeakMark>& marks);

}  // namespace absorbix
