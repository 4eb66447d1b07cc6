/*
 * Turns one kinetics page into an enzyme activity. ActivityReadings takes one cell block's
 * readings as the table shows them. CalculateActivity checks the entered range and factor, picks
 * the readings the range covers and takes their rate per minute. CalculatePageActivity joins the
 * two with the page's interval and tags the result with its block and cell. Each refusal comes
 * back as an outcome with no result, an error code and the sentence for the user.
 */
#include "modes/kinetics/kinetics_activity.h"

#include <cmath>

#include "modes/kinetics/kinetics_record.h"
#include "records/result_format.h"

namespace absorbix {

namespace {

// Leaving Result empty is what makes IsError true.
TActivityOutcome Refused(TActivityError error, const QString& message) {
    TActivityOutcome o;
    o.Error = error;
    o.Message = message;
    return o;
}

// Rejects zero, negatives, NaN and infinities alike.
bool Positive(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

// Not checked here: epsilon 6220, dilution 10 and path 1 give 1e7 / 6220, about 1607.7; a product
// small enough to overflow gives infinity, which CalculateActivity refuses.
double ActivityFactor(double epsilon, double dilution, double path) { return 1.0e6 * dilution / (epsilon * path); }

std::optional<double> LeastSquaresSlope(const std::vector<double>& x, const std::vector<double>& y) {
    const size_t n = std::min(x.size(), y.size());
    double sx = 0, sy = 0, sxy = 0, sxx = 0;
    for (size_t i = 0; i < n; ++i) {
        sx += x[i];
        sy += y[i];
        sxy += x[i] * y[i];
        sxx += x[i] * x[i];
    }
    const double N = static_cast<double>(n);
    // Both numerator and denominator are negated from the usual form, so the sign comes out right:
    // x {0,10,20} with y {0.1,0.2,0.3} gives (18 - 24) / (900 - 1500) = 0.01. Only the first
    // min(sizes) pairs count, and one point or all-equal x make this 0.
    const double denominator = sx * sx - N * sxx;
    if (denominator == 0) return std::nullopt;
    const double slope = (sx * sy - N * sxy) / denominator;
    if (!std::isfinite(slope)) return std::nullopt;
    return slope;
}

TActivityOutcome CalculateActivity(const std::vector<TActivityReading>& readings, int interval,
                                   const TActivityInput& in) {
    const int a = in.StartTime;
    const int b = in.EndTime;
    if (b - a <= 0) return Refused(TActivityError::TimeRange, QStringLiteral("Time range setting is error!"));

    TActivityResult r;
    r.StartTime = a;
    r.EndTime = b;
    r.Method = in.Method;
    if (in.Method == TActivityMethod::SimplifiedK) {
        if (!in.K) return Refused(TActivityError::MissingK, QStringLiteral("Please input K!"));
        if (!Positive(*in.K))
            return Refused(TActivityError::FactorNotPositive, QStringLiteral("K must be greater than 0!"));
        r.Factor = *in.K;
    } else {
        if (!in.Epsilon || !in.Dilution || !in.Path)
            return Refused(TActivityError::IncompleteInput, QStringLiteral("Incomplete data input!"));
        if (!Positive(*in.Epsilon) || !Positive(*in.Dilution) || !Positive(*in.Path))
            return Refused(TActivityError::FactorNotPositive,
                           QStringLiteral("Epsilon, V/v and L must be greater than 0!"));
        r.Epsilon = *in.Epsilon;
        r.Dilution = *in.Dilution;
        r.Path = *in.Path;
        r.Factor = ActivityFactor(r.Epsilon, r.Dilution, r.Path);
        if (!Positive(r.Factor))
            return Refused(TActivityError::FactorNotPositive, QStringLiteral("K must be greater than 0!"));
    }

    // The interval comes from the page; one below a second has no steps.
    if (interval <= 0) return Refused(TActivityError::NoSpread, QStringLiteral("Data Error!"));
    const double s = interval;
    // With a = 30, b = 90 and s = 10 there are n = 6 steps from i0 = 3, so readings 3 to 9 are
    // used and at least 10 must exist. A range off the grid is truncated: a = 25, b = 60 gives n =
    // 3 and i0 = 2.
    const long long n = static_cast<long long>(std::trunc((b - a) / s));
    const long long i0 = static_cast<long long>(std::trunc(a / s));
    if (n < 1) return Refused(TActivityError::NoSpread, QStringLiteral("Data Error!"));
    // i0 + n must be a valid index; the readings' own times are only quoted in the message.
    if (i0 < 0 || i0 + n >= static_cast<long long>(readings.size())) {
        const QString last = readings.empty()
                                 ? QStringLiteral("The page holds no readings.")
                                 : QStringLiteral("The readings of this page end at %1 s.").arg(readings.back().Time);
        return Refused(TActivityError::BeyondReadings,
                       QStringLiteral("The time range %1 - %2 s reaches past the readings. %3").arg(a).arg(b).arg(last));
    }

    double perMinute;
    if (n == 1) {
        const auto i = static_cast<size_t>(i0);
        perMinute = (readings[i + 1].Value - readings[i].Value) * 60.0 / s;
    } else {
        std::vector<double> x, y;
        x.reserve(static_cast<size_t>(n + 1));
        y.reserve(static_cast<size_t>(n + 1));
        for (long long j = 0; j <= n; ++j) {
            // The x are rebuilt from a on the interval grid, not taken from the readings, so for a
            // = 25 they run 25, 35, 45, 55 while the readings used are those taken at 20 to 50 s.
            x.push_back(a + static_cast<double>(j) * s);
            y.push_back(readings[static_cast<size_t>(i0 + j)].Value);
        }
        const auto slope = LeastSquaresSlope(x, y);
        if (!slope) return Refused(TActivityError::NoSpread, QStringLiteral("Data Error!"));
        // The slope is rounded to float before it is scaled, so the result follows
        // single-precision arithmetic.
        perMinute = static_cast<double>(static_cast<float>(*slope)) * 60.0;
    }
    r.Value = r.Factor * perMinute;
    if (!std::isfinite(r.Value)) return Refused(TActivityError::NoSpread, QStringLiteral("Data Error!"));
    TActivityOutcome o;
    o.Result = r;
    return o;
}

QString ActivityText(double value) { return FormatResult(3, value); }

std::vector<TActivityReading> ActivityReadings(const TKineticsRecord& record, int block, bool asDisplayed) {
    std::vector<TActivityReading> out;
    // A block the page lacks gives no readings, which CalculateActivity then refuses as reaching
    // past the readings.
    if (block < 0 || block >= record.CellBlockCount()) return out;
    const int k = record.PointsPerCell();
    out.reserve(static_cast<size_t>(k));
    for (int i = block * k; i < (block + 1) * k; ++i) {
        double v = record.Value(i);
        if (asDisplayed) {
            bool ok = false;
            // The value makes a round trip through the text the table prints; if that text does
            // not parse, the raw value stays.
            const double shown = FormatResult(record.Param.ResultDecimal, v).toDouble(&ok);
            if (ok) v = shown;
        }
        out.push_back({std::trunc(record.X(i)), v});
    }
    return out;
}

TActivityOutcome CalculatePageActivity(const TKineticsRecord& record, int block, const TActivityInput& input) {
    // Works on the displayed values and the page's interval; Block and Cell are filled only when
    // there is a result.
    TActivityOutcome o = CalculateActivity(ActivityReadings(record, block), record.Param.TimeInternal, input);
    if (o.Result) {
        o.Result->Block = block;
        o.Result->Cell = record.BlockCell(block);
    }
    return o;
}

}  // namespace absorbix
