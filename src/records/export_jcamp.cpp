/*
 * Turns one x/y curve of a page into a JCAMP-DX text block, and names the files that a multi-curve
 * export writes. JcampText checks the points and converts percent y values to fractions. It then
 * scales x and y to integers with Scale, chooses between the evenly spaced and the pairwise data
 * form, and writes the labelled header followed by the data. FIRSTX, LASTX, DELTAX and the y
 * limits are computed back from the scaled integers, so they agree with the data lines.
 */
#include "records/export_jcamp.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "records/file_error.h"

namespace absorbix {

namespace {

constexpr int kMaxLine = 80;
// Scaled integers beyond this are not exact in a double.
constexpr double kMaxScaled = 9.0e15;

QString Real(double v) {
    QString s = QString::number(v, 'g', 12);
    return s;
}

QByteArray Ldr(const char* label, const QString& value) { return QByteArray("##") + label + '=' + value.toUtf8() + '\n'; }

// One line of text for a header value: no line breaks.
QString OneLine(QString s) { return s.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QString()); }

struct Scaled {
    double factor = 1;
    std::vector<long long> values;
};

// Integers v / factor with factor 10^-decimals, the factor raised until
// every value fits.
Scaled Scale(const std::vector<double>& v, int decimals) {
    double maxAbs = 0;
    for (double x : v) maxAbs = std::max(maxAbs, std::fabs(x));
    // d starts at the page's decimals, clamped to -15..15, and drops while the largest magnitude
    // times 10^d exceeds kMaxScaled. For example, decimals 3 with values up to 850.5 keeps d at 3
    // and a factor of 0.001, and 850.5 becomes 850500.
    int d = std::clamp(decimals, -15, 15);
    while (d > -15 && maxAbs * std::pow(10.0, d) > kMaxScaled) --d;
    Scaled s;
    // The factor is 10^-d, so an integer times the factor gives back the value at the chosen
    // precision.
    s.factor = std::pow(10.0, -d);
    const double scale = std::pow(10.0, d);
    s.values.reserve(v.size());
    for (double x : v) s.values.push_back(std::llround(x * scale));
    return s;
}

QString FactorText(double factor) { return QString::number(factor, 'g', 15); }

}  // namespace

QStringList JcampFileNames(const QString& fileName, int count) {
    QStringList names;
    // A count of zero or less gives no names.
    if (count <= 0) return names;
    names << fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    QString base = fileName;
    // Strips ".ext" so the number goes before the extension: "scan.jdx" with 3 curves gives
    // "scan.jdx", "scan_2.jdx" and "scan_3.jdx". A name without an extension gets a plain "_2",
    // "_3".
    if (!suffix.isEmpty()) base.chop(suffix.size() + 1);
    for (int i = 2; i <= count; ++i)
        names << base + QLatin1Char('_') + QString::number(i) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return names;
}

QByteArray JcampText(const TExportDocument& doc, const TExportPage& page, const TExportSeries& series,
                     const QString& fileName) {
    const size_t n = series.x.size();
    if (n == 0 || series.y.size() != n)
        throw FileError(fileName, QStringLiteral("Cannot export %1: the curve \"%2\" has no points")
                                      .arg(fileName, series.name));
    // JCAMP-DX keeps transmittance and reflectance as fractions.
    std::vector<double> y = series.y;
    int yDecimals = page.yDecimals;
    QString yUnits;
    switch (page.yKind) {
    case TExportYKind::Absorbance: yUnits = QStringLiteral("ABSORBANCE"); break;
    case TExportYKind::Transmittance: yUnits = QStringLiteral("TRANSMITTANCE"); break;
    case TExportYKind::Reflectance: yUnits = QStringLiteral("REFLECTANCE"); break;
    case TExportYKind::Energy:
    case TExportYKind::Other: yUnits = QStringLiteral("ARBITRARY UNITS"); break;
    }
    // Pages show T% and R% in percent. Dividing by 100 and adding two decimals keeps the same
    // digits: 45.6 with 1 decimal becomes 0.456 with 3.
    if (page.yKind == TExportYKind::Transmittance || page.yKind == TExportYKind::Reflectance) {
        for (double& v : y) v /= 100.0;
        yDecimals += 2;
    }
    // Every point is checked before any output, so a NaN or infinity anywhere throws instead of
    // producing a partial block; the reported point number counts from 1.
    for (size_t i = 0; i < n; ++i)
        if (!std::isfinite(series.x[i]) || !std::isfinite(y[i]))
            throw FileError(fileName, QStringLiteral("Cannot export %1: point %2 of \"%3\" is not a number")
                                          .arg(fileName)
                                          .arg(i + 1)
                                          .arg(series.name));

    const Scaled xs = Scale(series.x, page.xDecimals);
    const Scaled ys = Scale(y, yDecimals);
    // Evenly spaced on the x grid: (X++(Y..Y)).
    bool even = n >= 2;
    // The step is taken from the first two scaled x values. The curve counts as even only when
    // every later difference equals that step and the step is nonzero, so a single point or a
    // repeated x falls back to (XY..XY).
    const long long step = n >= 2 ? xs.values[1] - xs.values[0] : 0;
    for (size_t i = 1; i < n && even; ++i) even = xs.values[i] - xs.values[i - 1] == step && step != 0;

    QString title = series.name;
    // An unnamed curve takes the document's title.
    if (title.isEmpty()) title = doc.title;
    QByteArray out;
    out += Ldr("TITLE", OneLine(title));
    out += Ldr("JCAMP-DX", QStringLiteral("5.01"));
    out += Ldr("DATA TYPE", QStringLiteral("UV/VIS SPECTRUM"));
    // Where the data came from: the instrument, else this program.
    const QString origin = OneLine(doc.HeaderValue(QStringLiteral("Instrument")));
    out += Ldr("ORIGIN", origin.isEmpty() ? QStringLiteral("Absorbix") : origin);
    out += Ldr("OWNER", OneLine(doc.HeaderValue(QStringLiteral("Operator"))));
    const QString measured = doc.HeaderValue(QStringLiteral("Measured"));
    // Dashes in the acquisition time become slashes.
    if (!measured.isEmpty()) out += Ldr("LONG DATE", OneLine(measured).replace(QLatin1Char('-'), QLatin1Char('/')));
    // Keys already written as ORIGIN, OWNER and LONG DATE are not repeated; the rest go out as
    // private ##$ labels with the key in upper case.
    for (const auto& [key, value] : doc.header)
        if (key != QStringLiteral("Instrument") && key != QStringLiteral("Operator") &&
            key != QStringLiteral("Measured"))
            out += "##$" + OneLine(key).toUpper().toUtf8() + '=' + OneLine(value).toUtf8() + '\n';
    out += Ldr("XUNITS", page.xKind == TExportXKind::Time ? QStringLiteral("SECONDS") : QStringLiteral("NANOMETERS"));
    out += Ldr("YUNITS", yUnits);
    // These are computed from the rounded integers, so FIRSTX and LASTX match what a reader
    // rebuilds from the data.
    const double firstX = double(xs.values.front()) * xs.factor;
    const double lastX = double(xs.values.back()) * xs.factor;
    out += Ldr("XFACTOR", FactorText(xs.factor));
    out += Ldr("YFACTOR", FactorText(ys.factor));
    out += Ldr("FIRSTX", Real(firstX));
    out += Ldr("LASTX", Real(lastX));
    if (even) out += Ldr("DELTAX", Real(double(step) * xs.factor));
    // n is at least 1 here, so the min and max iterators are valid.
    const auto [minIt, maxIt] = std::minmax_element(ys.values.begin(), ys.values.end());
    out += Ldr("MINY", Real(double(*minIt) * ys.factor));
    out += Ldr("MAXY", Real(double(*maxIt) * ys.factor));
    out += Ldr("FIRSTY", Real(double(ys.values.front()) * ys.factor));
    out += Ldr("NPOINTS", QString::number(n));
    if (even) {
        out += "##XYDATA=(X++(Y..Y))\n";
        size_t i = 0;
        // Each line starts with the scaled x of its first y and takes further y values while the
        // line stays within kMaxLine characters, newline excluded. The next line starts again with
        // the x of the first y it holds.
        while (i < n) {
            QByteArray line = QByteArray::number(xs.values[i]);
            do {
                const QByteArray value = QByteArray::number(ys.values[i]);
                if (line.size() + 1 + value.size() > kMaxLine) break;
                line += ' ' + value;
                ++i;
            } while (i < n);
            out += line + '\n';
        }
    } else {
        // (XY..XY) under XYDATA: the form readers take for spectra.
        out += "##XYDATA=(XY..XY)\n";
        // One scaled x,y pair is written per line.
        for (size_t i = 0; i < n; ++i)
            out += QByteArray::number(xs.values[i]) + ',' + QByteArray::number(ys.values[i]) + '\n';
    }
    out += "##END=\n";
    return out;
}

}  // namespace absorbix
