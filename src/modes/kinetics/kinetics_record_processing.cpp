/*
 * Applies the spectrum's curve routines to kinetics pages, using the sampling interval as the x
 * step. Converted and combined values are stored back as ratios through RatioForDisplay, so every
 * page still holds ratios. Arithmetic first checks with KineticsMatching that both pages share
 * interval, measuring time and data mode.
 */
#include "modes/kinetics/kinetics_record_processing.h"

#include "modes/spectrum/spectrum_arithmetic.h"
#include "modes/spectrum/spectrum_exam_data.h"
#include "modes/spectrum/spectrum_record_processing.h"

namespace absorbix {

bool FindKineticsPeaks(const TKineticsRecord& record, const TPeakPickingSettings& settings,
                       std::vector<TPeakMark>& marks) {
    // An interval of 0 would give a zero step, so 1 s is used in its place.
    const int step = record.Param.TimeInternal > 0 ? record.Param.TimeInternal : 1;
    return FindCurvePeaks(record.Xs(), record.Values(), 0.0, step, settings, marks);
}

QString KineticsConversionCaption(const QString& source, TConversionKind kind) {
    static const char* const kSuffixes[] = {"ABS<-->T%", "Log", "Reciprocal", "Smooth", "Derivative"};
    // The enum value indexes the table modulo 5, so no value reads past its five entries.
    return source + QStringLiteral("--") + QString::fromLatin1(kSuffixes[static_cast<int>(kind) % 5]);
}

TKineticsExamParam KineticsDerivedParam(const TKineticsExamParam& s, TConversionKind kind) {
    TKineticsExamParam p = s;
    // Other kinds, and Abs/T% on an E page, return the source parameters unchanged.
    if (kind != TConversionKind::AbsT || (s.ResultType != dmAbs && s.ResultType != dmTrans)) return p;
    const bool toTrans = s.ResultType == dmAbs;
    p.ResultType = toTrans ? dmTrans : dmAbs;
    // The display range is reset to the new mode's full scale: 0 to 100 for T%, 0 to 4 for Abs.
    p.ResultMin = 0;
    p.ResultMax = toTrans ? 100 : 4;
    return p;
}

TConversionResult ConvertKineticsRecord(const TKineticsRecord& source, const TConversionChoice& choice,
                                        TKineticsRecord& out) {
    std::vector<double> values;
    const int step = source.Param.TimeInternal > 0 ? source.Param.TimeInternal : 1;
    const TConversionResult r = ConvertedCurveValues(source.Param.ResultType, source.Points, step, choice, values);
    TKineticsRecord result;
    result.Caption = KineticsConversionCaption(source.Caption, choice.Kind);
    result.Param = KineticsDerivedParam(source.Param, choice.Kind);
    result.AcquiredAt = source.AcquiredAt;
    result.Sample = source.Sample;
    result.Remarks = source.Remarks;
    // On WrongMode the result keeps caption, parameters and texts but no points.
    if (r != TConversionResult::WrongMode) {
        result.Points = TargetCopies(source.Points);
        // Each copy gets the time of the source point with the same index. A copy beyond the
        // converted values keeps its copied ratio.
        for (size_t i = 0; i < result.Points.size(); ++i) {
            result.Points[i].Time = source.Points[i].Time;
            // Abs and T% share the stored ratio: only the data mode changes.
            if (choice.Kind != TConversionKind::AbsT && i < values.size())
                result.Points[i].Ratio = TSpectrumExamData::RatioForDisplay(values[i], source.Param.ResultType);
        }
    }
    out = std::move(result);
    return r;
}

bool KineticsMatching(const TKineticsExamParam& a, const TKineticsExamParam& b) {
    return a.TimeInternal == b.TimeInternal && a.TimeCount == b.TimeCount && a.ResultType == b.ResultType;
}

bool CombineKineticsRecords(const TKineticsRecord& a, int op, const TKineticsRecord& b, TKineticsRecord& out) {
    if (!KineticsMatching(a.Param, b.Param)) return false;
    // Values are combined in display units and turned back into ratios in a's mode. For example,
    // Abs 0.5 + Abs 0.3 stores the ratio that displays as 0.8.
    const std::vector<double> r = TSpectrumArithmetic::Apply(op, a.Values(), b.Values());
    TKineticsRecord result;
    result.Caption = TSpectrumArithmetic::Caption(a.Caption, op, b.Caption);
    result.Param = a.Param;
    result.AcquiredAt = a.AcquiredAt;
    result.Sample = a.Sample;
    result.Remarks = a.Remarks;
    // Readings beyond the shorter page have no result and are left out.
    result.Points.assign(a.Points.begin(), a.Points.begin() + static_cast<std::ptrdiff_t>(r.size()));
    for (size_t i = 0; i < r.size(); ++i)
        result.Points[i].Ratio = TSpectrumExamData::RatioForDisplay(r[i], a.Param.ResultType);
    out = std::move(result);
    return true;
}

}  // namespace absorbix
