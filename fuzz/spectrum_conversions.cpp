// The spectrum conversions, arithmetic between two records and the
// smoothing and derivative passes. The input gives the record's parameters
// (data mode, range, step), the conversion (kind, delta lambda, order), the
// operator, and then the points' ratios as floats (NaN and infinities
// included), two records' worth. Whatever they are, every operation
// returns, a conversion's result has one point per source point (none for
// Abs/T% of E or R), and arithmetic between records that do not agree
// leaves the result untouched.
#include <algorithm>
#include <vector>

#include "fuzz_files.h"
#include "fuzz_input.h"
#include "modes/spectrum/spectrum_record_processing.h"

using namespace absorbix;

namespace {

TSpectrumRecord MakeRecord(fuzz::FuzzInput& in, const TSpectrumExamParam& param, int points) {
    TSpectrumRecord r;
    r.Caption = QStringLiteral("Data1");
    r.Param = param;
    for (int i = 0; i < points; ++i) {
        TExamPoint p;
        p.X = static_cast<int16_t>(param.WaveMin + i * param.Stepping);
        p.Reference = 1;
        p.Ratio = in.take<float>();
        p.Sample = p.Ratio;
        r.Points.push_back(p);
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput in(data, size);
    TSpectrumExamParam param;
    param.ResultType = in.take<uint8_t>() % 4;
    param.ResultDecimal = static_cast<uint16_t>(2 + in.take<uint8_t>() % 4);
    param.Stepping = static_cast<uint16_t>(in.takeInRange(1, 200));
    param.WaveMin = in.takeInRange(1900, 4000);
    TConversionChoice choice;
    choice.Kind = static_cast<TConversionKind>(in.take<uint8_t>() % 5);
    choice.DeltaLambda = in.take<double>();
    choice.Order = 1 + in.take<uint8_t>() % 4;
    const int op = in.take<uint8_t>() % 4;
    const bool sameGrid = in.take<uint8_t>() % 2 == 0;
    // Points within the widest scan range (X is in tenths of a nanometre).
    const int points = std::min(static_cast<int>(in.remaining() / (2 * sizeof(float))),
                                (11000 - param.WaveMin) / param.Stepping + 1);
    param.WaveMax = param.WaveMin + (points > 0 ? (points - 1) * param.Stepping : 0);

    const TSpectrumRecord a = MakeRecord(in, param, points);
    TSpectrumExamParam otherParam = param;
    if (!sameGrid) otherParam.Stepping = static_cast<uint16_t>(param.Stepping + 1);
    const TSpectrumRecord b = MakeRecord(in, otherParam, points);

    TSpectrumRecord converted;
    const TConversionResult result = ConvertRecord(a, choice, converted);
    const bool wrongMode = result == TConversionResult::WrongMode;
    if (converted.Size() != (wrongMode ? 0 : a.Size())) fuzz::Fail("a conversion gives one point per source point");
    (void)ConversionCaption(a.Caption, choice);
    (void)ConvertedQuantity(a, choice);
    (void)MinimumPointsFor(choice);

    TSpectrumRecord combined;
    combined.Caption = QStringLiteral("untouched");
    const bool combinedOk = CombineRecords(a, op, b, combined);
    if (!sameGrid && (combinedOk || combined.Caption != QStringLiteral("untouched")))
        fuzz::Fail("records that do not agree are not combined");

    std::vector<double> values = a.Values();
    (void)SmoothValues(values);
    values = a.Values();
    (void)DeriveValues(values, param.Stepping / 10.0, choice.DeltaLambda, choice.Order);
    (void)DerivativeSpacing(choice.DeltaLambda);
    for (const double v : a.Values()) (void)Rounded(v, param.ResultDecimal);
    return 0;
}
