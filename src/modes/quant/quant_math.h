#pragma once
// Standard curves of a quantitative analysis: least-squares fits of the
// straight line A = K0 + K1·C or the quadratic A = K0 + K1·C + K2·C² through
// the standards, the curve's value at a concentration and the concentration
// of an absorbance. Plain functions without state.
//
// Points enter a fit rounded: every absorbance to three decimals (R3), and
// in the fits of table points the concentration as well. With zero insert
// the origin (0, 0) counts as one more standard, in every fit alike. Only
// standards whose concentration and absorbance are both there take part.
//
// The sums are formed in double over values centred on their mean (the
// quadratic through orthogonal polynomials), so concentrations that are large
// and close together keep their curve. K0, K1, K2 and r come out in single
// precision, the width the files store.
//
// A fit without a curve (too few standards, every concentration equal, for
// the quadratic fewer than three different ones, every absorbance equal, no
// finite result) returns its fault and no coefficients: the caller keeps the
// curve it had and tells the user why. An inversion without a value (no
// curve, K1 = 0, an absorbance beyond the quadratic's turning point) returns
// its fault and no concentration. No function returns a value that is not a
// finite number.

#include <QString>
#include <QStringList>
#include <cstddef>
#include <optional>
#include <vector>

#include "modes/quant/quant_result.h"

namespace absorbix {

// A standard as the window's table gives it.
struct TCurvePoint {
    float Conc = 0;
    float Abs = 0;
};

enum class TCurveFault {
    None,
    TooFewStandards,       // a line needs 2 points, a quadratic 3 (the origin included)
    SameConcentration,     // a line through standards of one concentration
    TooFewConcentrations,  // a quadratic through fewer than 3 different concentrations
    SameAbsorbance,        // every absorbance equal: no slope and no r
    NoFiniteResult,        // the coefficients overflow single precision
    NoCurve,               // no coefficient list, or one that is not numbers
    FlatCurve,             // K1 = 0 (and K2 = 0): every concentration has the same absorbance
    BeyondCurve,           // the absorbance lies beyond the quadratic's turning point
    NoAbsorbance,          // the absorbance formula has no value
    NoFormulaValue,        // the concentration formula has no value
    IncompleteStandards,   // a standard without a concentration or an absorbance
};

// One sentence for the user, English.
QString CurveFaultText(TCurveFault fault);

struct TCurveFit {
    std::vector<float> K;    // K0, K1 [, K2]; empty when the fit has a fault
    // The line's correlation coefficient r; for the quadratic the
    // correlation of the fitted curve with the absorbances (multiple R).
    std::optional<float> R;
    TCurveFault Fault = TCurveFault::None;

    bool ok() const { return Fault == TCurveFault::None; }
    // The coefficient list: K0 first, each as CoefficientText.
    QStringList KTexts() const;
};

// The concentrations the curve was fitted over (the origin included with
// zero insert).
struct TConcRange {
    double Low = 0;
    double High = 0;

    bool operator==(const TConcRange&) const = default;
};

struct TConcValue {
    std::optional<double> Value;
    TCurveFault Fault = TCurveFault::None;
};

// R3: `value` rounded to three decimals, halves away from zero, from the
// shortest decimal text that gives the single back (0.1235f is 0.1235 and
// gives 0.124). The result is the nearest double of the rounded decimal.
// Independent of every locale. A value that is not finite comes back as it is.
double R3(float value);

// Fits over the first `count` stored standard results (the concentration as
// stored) and over the first `count` table points (the concentration rounded
// by R3 too).
TCurveFit FitStandardsLine(bool zeroInsert, const std::vector<TQuantResult>& standards, size_t count);
TCurveFit FitStandardsQuadratic(bool zeroInsert, const std::vector<TQuantResult>& standards, size_t count);
TCurveFit FitPointsLine(bool zeroInsert, const std::vector<TCurvePoint>& points, size_t count);
TCurveFit FitPointsQuadratic(bool zeroInsert, const std::vector<TCurvePoint>& points, size_t count);

// The concentrations of the first `count` standards that take part in a fit,
// with the origin under zero insert; nothing without any.
std::optional<TConcRange> StandardsRange(bool zeroInsert, const std::vector<TQuantResult>& standards, size_t count);

// A coefficient as the coefficient list holds it: the single widened to
// double, up to 15 significant digits, "." as the decimal point
// (0.1f gives "0.100000001490116").
QString CoefficientText(float k);
// A number typed or stored as text: optional sign, digits with "." or ","
// as the decimal point, optional exponent; surrounding blanks ignored.
// Nothing for anything else and for a value that is not finite. Independent
// of every locale.
std::optional<double> ParseNumber(const QString& text);
// The shortest text that reads back as `value`, "." as the decimal point.
QString ShortestNumberText(double value);
// The same for a single: 0.1f gives "0.1".
QString SingleText(float value);
// Every entry of a coefficient list as a single; nothing when one is not a
// number.
std::optional<std::vector<float>> ParseCoefficients(const QStringList& k);

// A = Σ Ki·C^i over the whole list (0 for an empty list); nothing when an
// entry is not a number.
std::optional<double> CurveValue(const QStringList& k, double conc);

// C = (A − K0) / K1 from entries 0 and 1.
TConcValue CurveConcLine(const QStringList& k, double abs);
// The root of K0 + K1·C + K2·C² = A on the branch the standards lie on: the
// rising branch (where the slope K1 + 2·K2·C is not negative), or the falling
// one when the curve falls over `range`; a root below 0 gives 0. For K2 > 0
// on a rising curve this is the larger root.
TConcValue CurveConcQuadratic(const QStringList& k, double abs, const std::optional<TConcRange>& range = {});
// The inversion of the power (1 line, otherwise quadratic).
TConcValue CurveConc(const QStringList& k, int power, double abs, const std::optional<TConcRange>& range = {});

}  // namespace absorbix
