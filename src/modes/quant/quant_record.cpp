/*
 * Keeps a page's readings and results in flat per-kind lists and derives everything else from
 * their positions: each solution owns WaveCount readings and FormulaCount results, and its own
 * result is the last one of its block. EvaluateSolution turns a solution's readings into
 * absorbances through the formulas, stores them in single precision, and for an unknown adds a
 * concentration, either from the concentration formulas or from the curve. The editing functions
 * change a standard's stored values and then refit through RefitStandards, while FitCurve fits the
 * table points instead. Every fit goes through TakeFit, which writes coefficients only on success,
 * so a failed fit leaves KList and R as they were.
 */
#include "modes/quant/quant_record.h"

#include <algorithm>
#include <cmath>

#include "modes/fixed_wave/fixed_wave_exam_data.h"
#include "modes/fixed_wave/wave_formula.h"

namespace absorbix {

namespace {

// Quantitative formulas use the letters "A" to "D".
constexpr int kQuantAlphabet = 4;

// Rounds up, so a partly read solution still counts: 7 readings with 3 wavelengths give 3. A
// divisor of 0 or less gives 0, so a page with no wavelengths or no formulas counts nothing on
// that side.
int CeilDiv(size_t a, int b) { return b > 0 ? static_cast<int>((a + static_cast<size_t>(b) - 1) / static_cast<size_t>(b)) : 0; }

// Narrows to the single precision the files store. A finite double beyond float range, such as
// 1e39, becomes infinite and is dropped, so no stored result is ever infinite or NaN.
std::optional<float> AsStored(const std::optional<double>& v) {
    if (!v) return std::nullopt;
    const float f = static_cast<float>(*v);
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

std::optional<double> Widened(const std::optional<float>& v) {
    if (!v) return std::nullopt;
    return static_cast<double>(*v);
}

// Each letter index is passed to Reading as a wavelength index, so A reads wavelength 0 and B
// reads wavelength 1. A letter at or past WaveCount gets nothing from Reading.
std::optional<double> Evaluate(const TQuantRecord& r, TQuantKind kind, int s, const QString& text) {
    return EvaluateFormula(
        text, [&](int letter) { return r.Reading(kind, s, letter); }, kQuantAlphabet);
}

// KList is replaced by the fit's coefficient texts, and R changes only for a straight-line fit
// that reports one.
TCurveFault TakeFit(TQuantRecord& r, const TCurveFit& fit) {
    if (!fit.ok()) return fit.Fault;
    r.Param.KList = fit.KTexts();
    // The quadratic fits leave r as it was.
    if (r.Param.PowerCount == 1 && fit.R) r.Param.R = *fit.R;
    return TCurveFault::None;
}

}  // namespace

// Readings and results can disagree in length, for example hand rows with results but no readings.
// With 4 readings over 2 wavelengths and 6 results over 2 formulas, the count is max(2, 3) = 3.
int TQuantRecord::SolutionCount(TQuantKind kind) const {
    return std::max(CeilDiv(Points(kind).size(), WaveCount()), CeilDiv(Results(kind).size(), FormulaCount()));
}

// Only the first reading of a solution's block is consulted, and its Time field holds the cell. A
// solution without readings, such as a hand row, gives 0.
int TQuantRecord::Cell(TQuantKind kind, int s) const {
    const size_t i = static_cast<size_t>(s) * static_cast<size_t>(WaveCount());
    return s >= 0 && i < Points(kind).size() ? Points(kind)[i].Time : 0;
}

// The reading sits at index s * n + wave. It is converted to Abs or T% by Param.ResultType before
// the finiteness check.
std::optional<double> TQuantRecord::Reading(TQuantKind kind, int s, int wave) const {
    const int n = WaveCount();
    if (s < 0 || wave < 0 || wave >= n) return std::nullopt;
    const size_t i = static_cast<size_t>(s) * static_cast<size_t>(n) + static_cast<size_t>(wave);
    if (i >= Points(kind).size()) return std::nullopt;
    // A reading that is no number (a damaged file: a ratio that is not a
    // number, infinite, or too large for T%) has no value to show or
    // compute with.
    const double v = FixedWaveValue(Points(kind)[i], Param.ResultType);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

// The own result sits at index s * f + f - 1. With 2 formulas, solution 1 owns index 3. A block
// that stops short of that index, or a page with no formulas, gives nullptr.
const TQuantResult* TQuantRecord::Result(TQuantKind kind, int s) const {
    const int f = FormulaCount();
    if (s < 0 || f == 0) return nullptr;
    const size_t i = static_cast<size_t>(s) * static_cast<size_t>(f) + static_cast<size_t>(f - 1);
    return i < Results(kind).size() ? &Results(kind)[i] : nullptr;
}

TQuantResult* TQuantRecord::Result(TQuantKind kind, int s) {
    return const_cast<TQuantResult*>(std::as_const(*this).Result(kind, s));
}

std::optional<double> TQuantRecord::Abs(TQuantKind kind, int s) const {
    const TQuantResult* r = Result(kind, s);
    return r ? Widened(r->Abs) : std::nullopt;
}

std::optional<double> TQuantRecord::Conc(TQuantKind kind, int s) const {
    const TQuantResult* r = Result(kind, s);
    return r ? Widened(r->Conc) : std::nullopt;
}

std::optional<TConcRange> TQuantRecord::CurveRange() const {
    return StandardsRange(Param.ZeroInsert, StandardResults, StandardResults.size());
}

std::optional<double> AbsFormulaValue(const TQuantRecord& r, TQuantKind kind, int s, int f) {
    if (f < 0 || f >= r.FormulaCount()) return std::nullopt;
    return Evaluate(r, kind, s, r.Param.AbsFormulaList[static_cast<size_t>(f)].Content);
}

std::optional<double> ConcFormulaValue(const TQuantRecord& r, int s, int f) {
    if (f < 0 || f >= static_cast<int>(r.Param.ConcFormulas.size())) return std::nullopt;
    return Evaluate(r, qkUnknown, s, r.Param.ConcFormulas[static_cast<size_t>(f)].Content);
}

TConcValue UnknownConc(const TQuantRecord& r, double abs) {
    return CurveConc(r.Param.KList, r.Param.PowerCount, abs, r.CurveRange());
}

TSolutionValues EvaluateSolution(TQuantRecord& r, TQuantKind kind, int s, bool concentration) {
    return EvaluateSolution(r, kind, s, concentration, r.CurveRange());
}

// Solution s's results must begin at index s * f. When the list is shorter than that, it is first
// padded with empty results. Each formula then overwrites its slot or appends a new one, so
// evaluating a solution again replaces its earlier absorbances.
TSolutionValues EvaluateSolution(TQuantRecord& r, TQuantKind kind, int s, bool concentration,
                                 const std::optional<TConcRange>& curveRange) {
    TSolutionValues v;
    v.Solution = s;
    const int f = r.FormulaCount();
    if (s < 0) return v;
    std::vector<TQuantResult>& results = r.Results(kind);
    const size_t first = static_cast<size_t>(s) * static_cast<size_t>(f);
    if (results.size() < first) results.resize(first);
    for (int i = 0; i < f; ++i) {
        const std::optional<double> a = AbsFormulaValue(r, kind, s, i);
        v.Abs.push_back(a);
        const size_t at = first + static_cast<size_t>(i);
        if (at < results.size()) results[at].Abs = AsStored(a);
        else results.push_back(TQuantResult{std::nullopt, AsStored(a)});
    }
    // Own is looked up only after the loop, so it is the absorbance just stored.
    if (!concentration || kind != qkUnknown) return v;
    TQuantResult* own = r.Result(kind, s);
    if (!own) return v;  // no absorbance formula: nothing to take a concentration from
    std::optional<double> conc;
    // Every concentration formula is evaluated and listed, but only the last one's value stays in
    // conc. That value is stored, and a missing last value is the only case reported as a fault.
    // With no concentration formulas, the own concentration is left untouched.
    if (r.Param.CalcWay == 2) {
        for (int j = 0; j < static_cast<int>(r.Param.ConcFormulas.size()); ++j) {
            conc = ConcFormulaValue(r, s, j);
            v.Conc.push_back(conc);
        }
        if (v.Conc.empty()) return v;
        if (!conc) v.ConcFault = TCurveFault::NoFormulaValue;
    } else {
        if (!own->Abs) {
            v.ConcFault = TCurveFault::NoAbsorbance;
        } else {
            // The curve takes the stored float absorbance rather than the double it came from.
            // This way the concentration equals what a reload of the page would compute.
            const TConcValue c = CurveConc(r.Param.KList, r.Param.PowerCount, static_cast<double>(*own->Abs), curveRange);
            conc = c.Value;
            v.ConcFault = c.Fault;
        }
        v.Conc.push_back(conc);
    }
    // A finite double that overflows float cannot be stored. The returned last concentration is
    // cleared as well, so the values returned agree with what the page holds.
    own->Conc = AsStored(conc);
    if (conc && !own->Conc) {
        v.Conc.back().reset();
        v.ConcFault = TCurveFault::NoFiniteResult;
    }
    return v;
}

// A non-finite entry clears the concentration. The entry stays stored even when the refit that
// follows fails; only the curve is kept.
TCurveFault EnterStandardConc(TQuantRecord& r, int s, std::optional<float> conc) {
    TQuantResult* own = r.Result(qkStandard, s);
    if (!own) return TCurveFault::NoAbsorbance;
    own->Conc = conc && std::isfinite(*conc) ? conc : std::nullopt;
    return RefitStandards(r);
}

// Unlike a standard's entry, this does not refit, because unknowns take no part in the curve.
void SetUnknownConc(TQuantRecord& r, int s, std::optional<float> conc) {
    if (TQuantResult* own = r.Result(qkUnknown, s)) own->Conc = conc && std::isfinite(*conc) ? conc : std::nullopt;
}

bool RemoveSolution(TQuantRecord& r, TQuantKind kind, int s) {
    if (s < 0 || s >= r.SolutionCount(kind)) return false;
    // Both bounds are clamped to the list, so a block shorter than per, such as a hand row's
    // missing readings, erases only what is there. Later solutions shift down by one.
    auto cut = [s](auto& list, int per) {
        const size_t from = std::min(list.size(), static_cast<size_t>(s) * static_cast<size_t>(per));
        const size_t to = std::min(list.size(), from + static_cast<size_t>(per));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(from), list.begin() + static_cast<std::ptrdiff_t>(to));
    };
    cut(r.Points(kind), r.WaveCount());
    cut(r.Results(kind), r.FormulaCount());
    return true;
}

void AddStandardRow(TQuantRecord& r) {
    // The first resize pads every existing standard to a full block: 3 standards with 2 formulas
    // and 5 results become 6. The second resize then appends one empty block. The max keeps a page
    // without formulas from adding nothing.
    const int f = std::max(r.FormulaCount(), 1);
    // A row begins where every earlier standard's results end.
    r.StandardResults.resize(static_cast<size_t>(r.SolutionCount(qkStandard)) * static_cast<size_t>(f));
    r.StandardResults.resize(r.StandardResults.size() + static_cast<size_t>(f));
}

// Hand rows follow the measured ones: 2 standards with readings and 4 standards by results give 2
// hand rows.
int HandRowCount(const TQuantRecord& r, TQuantKind kind) {
    const int measured = CeilDiv(r.Points(kind).size(), r.WaveCount());
    return std::max(0, r.SolutionCount(kind) - measured);
}

TCurveFault EnterStandardAbs(TQuantRecord& r, int s, std::optional<float> abs) {
    // Solutions before the hand rows have readings, and their absorbance comes from those
    // readings. With 4 standards and 1 hand row, s from 0 to 2 is refused.
    if (s < r.SolutionCount(qkStandard) - HandRowCount(r, qkStandard)) return TCurveFault::NoAbsorbance;
    TQuantResult* own = r.Result(qkStandard, s);
    if (!own) return TCurveFault::NoAbsorbance;
    own->Abs = abs && std::isfinite(*abs) ? abs : std::nullopt;
    return RefitStandards(r);
}

// All stored standard results are passed, complete or not, and the fit decides which of them it
// uses. A PowerCount other than 1 fits a quadratic.
TCurveFault RefitStandards(TQuantRecord& r) {
    const size_t count = r.StandardResults.size();
    return TakeFit(r, r.Param.PowerCount == 1 ? FitStandardsLine(r.Param.ZeroInsert, r.StandardResults, count)
                                              : FitStandardsQuadratic(r.Param.ZeroInsert, r.StandardResults, count));
}

bool StandardsComplete(const TQuantRecord& r) {
    for (int s = 0; s < r.SolutionCount(qkStandard); ++s) {
        const TQuantResult* own = r.Result(qkStandard, s);
        if (!own || !own->Complete()) return false;
    }
    return true;
}

TCurveFault FitCurve(TQuantRecord& r) {
    // The completeness check guarantees that each own result exists and holds both values, which
    // the loop below dereferences.
    if (!StandardsComplete(r)) return TCurveFault::IncompleteStandards;
    std::vector<TCurvePoint> points;
    for (int s = 0; s < r.SolutionCount(qkStandard); ++s) {
        const TQuantResult* own = r.Result(qkStandard, s);
        points.push_back(TCurvePoint{*own->Conc, *own->Abs});
    }
    return TakeFit(r, r.Param.PowerCount == 1 ? FitPointsLine(r.Param.ZeroInsert, points, points.size())
                                              : FitPointsQuadratic(r.Param.ZeroInsert, points, points.size()));
}

TCurveFault CurveAfterLoad(TQuantRecord& r, bool method) {
    // A method refits whenever it has standard readings, whatever its CalcWay. A data file refits
    // only with CalcWay 0 and stored standard results.
    const bool refit = method ? !r.StandardPoints.empty() : r.Param.CalcWay == 0 && !r.StandardResults.empty();
    return refit ? RefitStandards(r) : TCurveFault::None;
}

bool SetTypedCoefficients(TQuantRecord& r, const QStringList& texts) {
    // A straight line needs K0 and K1, any other power also needs K2, and extra texts are ignored.
    // Each value must stay finite as a float, the stored precision. The new list is built apart,
    // so KList is untouched on failure.
    const int needed = r.Param.PowerCount == 1 ? 2 : 3;
    if (texts.size() < needed) return false;
    QStringList k;
    for (int i = 0; i < needed; ++i) {
        const std::optional<double> v = ParseNumber(texts[i]);
        if (!v || !std::isfinite(static_cast<float>(*v))) return false;
        k << ShortestNumberText(*v);
    }
    r.Param.KList = k;
    r.Param.CalcWay = 1;
    return true;
}

// Parameters, curve and standards are kept, and only the unknowns' readings and results are
// removed.
TQuantRecord MethodOf(const TQuantRecord& r) {
    TQuantRecord m = r;
    m.UnknownPoints.clear();
    m.UnknownResults.clear();
    return m;
}

}  // namespace absorbix
