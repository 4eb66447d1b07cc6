#pragma once
// Enzyme activity in U/L from the readings of one kinetics page: the change
// of the value per minute over a time range, times a factor K. K is typed
// in ("Simplified K") or computed from the molar absorptivity, the dilution
// ratio and the optical path ("Original Formula"):
//   U/L = (Delta A/min) * K,   K = (1/Epsilon) * (V/v) * (1/L) * 10^6
// Plain functions over readings; the dialog and the command line use them.

#include <QString>
#include <optional>
#include <vector>

namespace absorbix {

struct TKineticsRecord;

// One reading as the page shows it: time in seconds, value in its data mode.
struct TActivityReading {
    double Time = 0;
    double Value = 0;

    bool operator==(const TActivityReading&) const = default;
};

enum class TActivityMethod : int { SimplifiedK = 0, OriginalFormula = 1 };

// What the user entered. A field left empty is nothing.
struct TActivityInput {
    int StartTime = 0;  // seconds
    int EndTime = 0;
    TActivityMethod Method = TActivityMethod::SimplifiedK;
    std::optional<double> K;
    std::optional<double> Epsilon;
    std::optional<double> Dilution;  // V/v
    std::optional<double> Path;      // L, cm
};

// An accepted calculation, kept with its page. Having one is the result:
// any value, a negative activity (a falling absorbance) included, is one.
struct TActivityResult {
    int StartTime = 0;
    int EndTime = 0;
    TActivityMethod Method = TActivityMethod::SimplifiedK;
    double Factor = 0;  // the K used
    double Epsilon = 0;
    double Dilution = 0;
    double Path = 0;
    double Value = 0;  // U/L
    int Block = 0;     // which cell's readings of the page, from 0
    int Cell = 0;      // that cell's number when the page knows it, else 0

    bool operator==(const TActivityResult&) const = default;
};

enum class TActivityError {
    None,
    TimeRange,          // "Time range setting is error!"
    MissingK,           // "Please input K!"
    IncompleteInput,    // "Incomplete data input!"
    FactorNotPositive,  // K, Epsilon, V/v or L not greater than 0
    BeyondReadings,     // the range reaches past the page's readings
    NoSpread,           // "Data Error!": fewer than two readings in the range
};

struct TActivityOutcome {
    std::optional<TActivityResult> Result;
    TActivityError Error = TActivityError::None;
    QString Message;  // what the user is told when there is no result
    bool IsError() const { return !Result.has_value(); }
};

// K of the "Original Formula": 10^6 x dilution / (epsilon x path).
double ActivityFactor(double epsilon, double dilution, double path);

// Least-squares slope of y over x: (Sx Sy - N Sxy) / (Sx^2 - N Sxx);
// nothing when the x have no spread (fewer than two points included).
std::optional<double> LeastSquaresSlope(const std::vector<double>& x, const std::vector<double>& y);

// The activity over [StartTime, EndTime] of readings taken every `interval`
// seconds from t = 0. n = Trunc((b - a) / s) steps from reading
// i0 = Trunc(a / s): for n = 1 the two-point rate, else the least-squares
// slope against x_j = a + j s (rounded to single precision), times 60 and
// K. The readings beyond i0 + n are never read: a range past them is
// refused with a sentence saying where the readings end.
TActivityOutcome CalculateActivity(const std::vector<TActivityReading>& readings, int interval,
                                   const TActivityInput& input);

// The activity as the dialog shows it, three decimals ("#####0.000").
QString ActivityText(double value);

// The readings of one cell of a page (block, from 0) as its table shows
// them: the time in whole seconds and, with `asDisplayed`, the value
// rounded to the page's decimals. Empty for a block the page does not have.
std::vector<TActivityReading> ActivityReadings(const TKineticsRecord& record, int block, bool asDisplayed = true);

// Calculates over the readings of one cell of a page (block, from 0; the
// page's interval), filling Block and Cell of the result.
TActivityOutcome CalculatePageActivity(const TKineticsRecord& record, int block, const TActivityInput& input);

}  // namespace absorbix
