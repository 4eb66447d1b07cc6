/*
 * Turns a page into text for its tables and curve plot. QuantTable gives three header rows (title,
 * column names, units and wavelengths) and then one row per solution: number, cell, concentration,
 * absorbance and each reading. The curve equation and axis title are built from the parameters
 * alone.
 */
#include "modes/quant/quant_table.h"

#include <algorithm>
#include <cmath>

#include "records/result_format.h"

namespace absorbix {

namespace {

QString Value(const std::optional<double>& v, int decimals) {
    // Decimals are clamped to the range 2 to 6, so a ResultDecimal of 8 shows 6. A missing value
    // shows "---".
    return v ? FormatResult(std::clamp(decimals, 2, 6), *v) : QStringLiteral("---");
}

}  // namespace

QString QuantWaveNm(int tenths) {
    // Wavelengths are held in tenths of a nanometre: 5000 gives "500" and 5005 gives "500.5".
    return tenths % 10 == 0 ? QString::number(tenths / 10) : QString::number(tenths / 10.0, 'f', 1);
}

std::vector<QStringList> QuantTable(const TQuantRecord& record, TQuantKind kind, bool inUse,
                                    const TQuantCaptions& captions) {
    const TQuantParam& p = record.Param;
    const int n = record.WaveCount();
    QStringList title{(kind == qkUnknown ? captions.Unknown : captions.Standard) + (inUse ? captions.Using : QString())};
    QStringList names{captions.Number, captions.Index, captions.Conc, captions.Abs};
    QStringList units{QString(), QString(), UnitText(p.ConcUnit), QString()};
    for (int w = 0; w < n; ++w) {
        title << QString();
        // A wavelength without a caption gets a blank column name.
        names << (w < captions.Waves.size() ? captions.Waves[w] : QString());
        units << QuantWaveNm(p.Waves[static_cast<size_t>(w)]);
    }
    while (title.size() < names.size()) title << QString();
    std::vector<QStringList> rows{title, names, units};
    const int decimals = p.ResultDecimal;
    for (int s = 0; s < record.SolutionCount(kind); ++s) {
        const std::optional<double> conc = record.Conc(kind, s);
        QStringList row{QString::number(s + 1), QString::number(record.Cell(kind, s)),
                        kind == qkStandard && !conc ? QString() : Value(conc, decimals),
                        Value(record.Abs(kind, s), decimals)};
        for (int w = 0; w < n; ++w) row << Value(record.Reading(kind, s, w), decimals);
        rows.push_back(row);
    }
    return rows;
}

QString QuantCurveEquation(const TQuantParam& p) {
    // Terms past K2 are ignored. A negative coefficient is written as " - " followed by its
    // absolute value, so K1 = -0.5 reads "- 0.5 * C".
    const auto k = ParseCoefficients(p.KList);
    if (!k || k->empty()) return {};
    const QString powers[] = {QString(), QStringLiteral(" * C"), QStringLiteral(" * C^2")};
    QString text = QStringLiteral("Abs = ") + SingleText((*k)[0]);
    for (size_t i = 1; i < k->size() && i < 3; ++i) {
        const float v = (*k)[i];
        text += (v < 0 ? QStringLiteral(" - ") : QStringLiteral(" + ")) +
                SingleText(std::abs(v)) + powers[i];
    }
    return text;
}

QString QuantAxisTitle(const TQuantParam& p, const QString& concWord) {
    QString title = concWord + UnitText(p.ConcUnit);
    // Typed coefficients show R = 1, and a fitted line shows its r to six decimals. A quadratic
    // curve shows no R.
    if (p.CalcWay == 1) title += QStringLiteral("   R = 1");
    else if (p.PowerCount == 1) title += QStringLiteral("   R = ") + QString::number(static_cast<double>(p.R), 'f', 6);
    const QString equation = QuantCurveEquation(p);
    if (!equation.isEmpty()) title += QStringLiteral("  ") + equation;
    return title;
}

}  // namespace absorbix
