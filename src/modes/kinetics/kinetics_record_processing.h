#pragma once
// Processing of kinetics records: the spectrum's processing over records
// (spectrum_record_processing.h) read with time for wavelength.

#include <QString>
#include <vector>

#include "modes/kinetics/kinetics_record.h"
#include "modes/spectrum/spectrum_processing_types.h"

namespace absorbix {

// The kinetics window starts peak picking with this threshold.
constexpr double kKineticsPickThreshold = 0.001;

// Peaks and valleys of a page's curve, readings every TimeInternal seconds
// from 0 (PickWidth in seconds): docked marks on the reading they name,
// free marks at location x TimeInternal seconds. False, no marks, when the
// peak library is missing.
bool FindKineticsPeaks(const TKineticsRecord& record, const TPeakPickingSettings& settings,
                       std::vector<TPeakMark>& marks);

// ---- conversions ----

// Caption of a converted page: "<source>--" and "ABS<-->T%", "Log",
// "Reciprocal", "Smooth" or "Derivative" (without the order).
QString KineticsConversionCaption(const QString& source, TConversionKind kind);
// Parameter record of a converted page: Abs/T% of an Abs or T% page gives
// the other mode with display range 0 ... 100 (T%) or 0 ... 4 (Abs) and
// every other field of the source; other conversions keep the source's.
TKineticsExamParam KineticsDerivedParam(const TKineticsExamParam& source, TConversionKind kind);
// The converted page of `source`: the values converted as a spectrum's are
// (the derivative's step is TimeInternal), stored in copies of the points
// that keep each point's time; Abs/T% keeps the stored ratios; in mode E
// Abs/T% gives a page without points (WrongMode).
TConversionResult ConvertKineticsRecord(const TKineticsRecord& source, const TConversionChoice& choice,
                                        TKineticsRecord& out);

// ---- arithmetic ----

// Whether two pages can be combined: the same TimeInternal, TimeCount and
// ResultType ("Parameters are not matching!" otherwise).
bool KineticsMatching(const TKineticsExamParam& a, const TKineticsExamParam& b);
// Reading by reading a op b (TSpectrumArithmetic operators), one result per
// reading both pages hold, a's parameters and times. False, `out`
// untouched, when the pages do not match.
bool CombineKineticsRecords(const TKineticsRecord& a, int op, const TKineticsRecord& b, TKineticsRecord& out);

}  // namespace absorbix
