#pragma once
// One quantitative page as data: caption, parameters (with the standard
// curve's coefficient list KList and r), the standards' and the unknowns'
// readings and results, and the acquisition time. The window's tables and
// curve plot, the data and method files, the report, the export and the
// command line all read the page from here; the run fills the page it
// measures through the same functions.
//
// A solution (one standard or one unknown) has n readings (n = the number
// of wavelengths) and one result per absorbance formula. Its own result is
// the result of its last absorbance formula: that absorbance is the one the
// curve uses, and the solution's concentration is stored there.
//
// Curve rules:
// - Entering or clearing a standard's concentration fits the curve of the
//   page's power again over the standards entered so far.
// - "Curve" fits the standards as the table shows them (concentrations
//   rounded to three decimals as well) and needs every standard complete.
// - A loaded data file with standards (stored with CalcWay 0) and a method
//   with standard readings fit their curve from the stored standards; the
//   curve of a file without standards is its coefficient list.
// Zero insert counts the origin in every one of them. A fit that fails keeps
// the curve the page had and returns why.

#include <QDateTime>
#include <QString>
#include <optional>

#include "modes/quant/quant_lists.h"
#include "modes/quant/quant_math.h"
#include "modes/quant/quant_param.h"

namespace absorbix {

struct TQuantRecord : TQuantLists {
    QString Caption;
    TQuantParam Param;
    QDateTime AcquiredAt;

    int WaveCount() const { return static_cast<int>(Param.Waves.size()); }
    int FormulaCount() const { return static_cast<int>(Param.AbsFormulaList.size()); }
    // Solutions of a kind begun (by readings or by results, whichever has
    // more).
    int SolutionCount(TQuantKind kind) const;
    // The cell a solution was read in (0 without a cell changer).
    int Cell(TQuantKind kind, int s) const;
    // The reading at wavelength `wave` in Param.ResultType; nothing where
    // there is none or it is not a finite number.
    std::optional<double> Reading(TQuantKind kind, int s, int wave) const;
    // The solution's own result (its last formula's); nullptr when it has
    // none.
    const TQuantResult* Result(TQuantKind kind, int s) const;
    TQuantResult* Result(TQuantKind kind, int s);
    std::optional<double> Abs(TQuantKind kind, int s) const;
    std::optional<double> Conc(TQuantKind kind, int s) const;

    bool HasCurve() const { return !Param.KList.isEmpty(); }
    // Concentrations the curve stands on: the entered standards (and the
    // origin under zero insert).
    std::optional<TConcRange> CurveRange() const;

    bool operator==(const TQuantRecord&) const = default;
};

// ---- formulas and concentrations ----

// Absorbance formula `f` of a solution over its readings; nothing when a
// reading is missing or the result is not a finite number.
std::optional<double> AbsFormulaValue(const TQuantRecord& r, TQuantKind kind, int s, int f);
// Concentration formula `f` of an unknown over its readings.
std::optional<double> ConcFormulaValue(const TQuantRecord& r, int s, int f);
// The concentration of an absorbance on the page's curve.
TConcValue UnknownConc(const TQuantRecord& r, double abs);

// What evaluating a solution gave.
struct TSolutionValues {
    int Solution = -1;
    std::vector<std::optional<double>> Abs;   // per absorbance formula
    std::vector<std::optional<double>> Conc;  // unknowns: per concentration formula, or the curve's one value
    TCurveFault ConcFault = TCurveFault::None;  // why the last concentration is missing
};

// Appends the results of solution `s` (whose readings are in place): one per
// absorbance formula; with `concentration`, an unknown's concentration too,
// from the concentration formulas (CalcWay 2) or the curve, stored on its
// own result.
TSolutionValues EvaluateSolution(TQuantRecord& r, TQuantKind kind, int s, bool concentration);
// The same with the concentrations the curve stands on given (a page that
// no longer holds its standards, as one recovered from a run journal).
TSolutionValues EvaluateSolution(TQuantRecord& r, TQuantKind kind, int s, bool concentration,
                                 const std::optional<TConcRange>& curveRange);

// ---- editing ----

// A standard's concentration entered (or cleared): stored on its own result,
// then the curve fitted again (RefitStandards).
TCurveFault EnterStandardConc(TQuantRecord& r, int s, std::optional<float> conc);
// An unknown's concentration set by hand.
void SetUnknownConc(TQuantRecord& r, int s, std::optional<float> conc);
// Removes solution `s` of a kind: its readings and its results.
bool RemoveSolution(TQuantRecord& r, TQuantKind kind, int s);
// A standard added by hand ("Add Row"): results without readings, its
// concentration and absorbance typed in. Standards the run measures go
// before it (a page with hand rows takes no further standard readings).
void AddStandardRow(TQuantRecord& r);
// Solutions of a kind that have no readings (rows added by hand).
int HandRowCount(const TQuantRecord& r, TQuantKind kind);
// The absorbance typed into a hand-added standard (a standard without
// readings), stored on its own result, then the curve fitted again; a
// measured standard keeps its absorbance (NoAbsorbance).
TCurveFault EnterStandardAbs(TQuantRecord& r, int s, std::optional<float> abs);

// ---- curves ----

// Fits the page's power over the stored standards with a concentration.
TCurveFault RefitStandards(TQuantRecord& r);
// Every standard has an absorbance and a concentration ("Curve" needs it).
bool StandardsComplete(const TQuantRecord& r);
// "Curve": fits the page's power over the standards as table points.
TCurveFault FitCurve(TQuantRecord& r);
// The curve of a loaded page: fitted from the stored standards for a data
// file with standards and CalcWay 0, or for a method with standard
// readings; otherwise the coefficient list as loaded.
TCurveFault CurveAfterLoad(TQuantRecord& r, bool method);
// Coefficients typed in (K0 first): each must be a number; they become the
// coefficient list ("." as the decimal point). False, and nothing changed,
// when one is not a number or there are fewer than power + 1.
bool SetTypedCoefficients(TQuantRecord& r, const QStringList& texts);

// The page as a method: parameters and standards, no unknowns.
TQuantRecord MethodOf(const TQuantRecord& r);

}  // namespace absorbix
