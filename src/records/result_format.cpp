/*
 * Formatting helpers for tables and reports: results with fixed decimals, the unit table by index,
 * standard curve captions built term by term, wavelength captions, file titles and half-up
 * rounding. The functions share only the constant unit table.
 */
#include "records/result_format.h"

#include <cmath>

namespace absorbix {

QString FormatResult(int decimals, double value) {
    if (decimals < 1 || decimals > 6) return {};
    // A count of 1 is raised to 2.
    const int d = decimals < 2 ? 2 : decimals;
    if (std::isnan(value)) return QStringLiteral("NAN");
    if (std::isinf(value)) return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    QString text = QString::number(value, 'f', d);
    // The sign is dropped only when the rounded text holds nothing but zeros: -0.001 with 2
    // decimals gives "0.00", while -0.006 gives "-0.01".
    if (text.startsWith(QLatin1Char('-'))) {
        bool allZero = true;
        for (qsizetype i = 1; i < text.size() && allZero; ++i)
            allZero = text[i] == QLatin1Char('0') || text[i] == QLatin1Char('.');
        if (allZero) text.remove(0, 1);
    }
    return text;
}

namespace {
const char* const kUnits[] = {"ng/ul", "ng/ml", "ug/ul", "ug/ml", "mg/l", "ppb", "ppm", "mol/l"};
}  // namespace

QString UnitText(int index) { return index >= 0 && index < 8 ? QString::fromLatin1(kUnits[index]) : QString(); }

QStringList UnitTexts() {
    QStringList units;
    for (const char* u : kUnits) units << QString::fromLatin1(u);
    return units;
}

QString CurveCaption(int target, int power) {
    QString head, var;
    if (target == 0) {
        head = QStringLiteral("C = ");
        var = QStringLiteral("Abs");
    } else if (target == 1) {
        head = QStringLiteral("Abs = ");
        var = QStringLiteral("C");
    } else {
        return {};
    }
    QString terms = QStringLiteral("K0");
    // Terms are prepended, so the highest power comes first. Target 0 with power 3 gives "C =
    // K3*Abs^3+ K2*Abs^2+ K1*Abs+ K0", and a power below 2 still gives the linear term.
    terms = QStringLiteral("K1*") + var + QStringLiteral("+ ") + terms;
    for (int n = 2; n <= power; ++n)
        terms = QStringLiteral("K%1*").arg(n) + var + QStringLiteral("^%1+ ").arg(n) + terms;
    return head + terms;
}

QString WaveCaption(int tenths) {
    // A negative value keeps its sign: -5 gives "-0.5nm".
    QString nm = tenths % 10 == 0 ? QString::number(tenths / 10) : QString::number(tenths / 10.0, 'f', 1);
    return nm + QStringLiteral("nm");
}

QString FileTitle(const QString& fileName) {
    const qsizetype sep = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const QString name = fileName.mid(sep + 1);
    // The first dot is searched only in the name part, so "/d.x/run.a.b" gives "run", and ".cfg"
    // gives an empty title.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

int64_t RoundHalfUp(double value) {
    // For a negative value the fraction is never positive, so it never rounds up: -2.7 gives -2.
    const double whole = std::trunc(value);
    return static_cast<int64_t>(whole) + (value - whole >= 0.5 ? 1 : 0);
}

}  // namespace absorbix
