/*
 * Turns a parsed CSV or JCAMP-DX curve into a spectrum record. The format is chosen by the file's
 * extension, the units and the data mode are checked and picked from the curve's headers, each
 * value is turned back into the Ratio a page stores, and the wavelength and display ranges are
 * derived from the points. Any input it cannot take ends in Refuse.
 */
#include "modes/spectrum/spectrum_import.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <limits>

#include "records/file_error.h"

namespace absorbix {

namespace {

// Never returns: each rejection raises a FileError whose message names the file and the reason.
[[noreturn]] void Refuse(const QString& fileName, const QString& reason) {
    throw FileError(fileName, QStringLiteral("Cannot import %1: %2").arg(fileName, reason));
}

struct ModeOf {
    int mode = dmAbs;
    bool percent = false;  // values in percent (our CSV's T% and R)
};

// JCAMP-DX YUNITS must match one of four exact spellings, anything else is refused; a CSV's mode
// comes from its "Data mode" header, else the first word of the value heading.
ModeOf DataModeOf(const TImportedCurve& c, bool jcamp, const QString& fileName) {
    if (jcamp) {
        const QString y = c.yUnits;
        if (y == QStringLiteral("ABSORBANCE")) return {dmAbs, false};
        if (y == QStringLiteral("TRANSMITTANCE")) return {dmTrans, false};
        if (y == QStringLiteral("REFLECTANCE")) return {dmReflect, false};
        if (y == QStringLiteral("ARBITRARY UNITS")) return {dmEnergy, false};
        Refuse(fileName, QStringLiteral("the values are %1; a spectrum page holds absorbance, transmittance, "
                                        "reflectance or energy").arg(y.isEmpty() ? QStringLiteral("of no unit") : y));
    }
    QString mode = c.HeaderValue(QStringLiteral("Data mode"));
    if (mode.isEmpty()) mode = c.yUnits.section(QLatin1Char(' '), 0, 0);
    // An empty mode or any word starting with A is absorbance, tested before T and R; E must match
    // the whole word, so "Energy" falls through to absorbance.
    if (mode.isEmpty() || mode.compare(QStringLiteral("Abs"), Qt::CaseInsensitive) == 0 ||
        mode.startsWith(QStringLiteral("A"), Qt::CaseInsensitive))
        return {dmAbs, false};
    // Our CSV holds T and R in percent, while JCAMP-DX holds them as fractions.
    if (mode.startsWith(QLatin1Char('T'), Qt::CaseInsensitive)) return {dmTrans, true};
    if (mode.startsWith(QLatin1Char('R'), Qt::CaseInsensitive)) return {dmReflect, true};
    if (mode.compare(QStringLiteral("E"), Qt::CaseInsensitive) == 0) return {dmEnergy, false};
    // A plain table's heading says nothing we know: the values are taken as absorbance.
    return {dmAbs, false};
}

}  // namespace

TSpectrumRecord SpectrumRecordFromCurve(const TImportedCurve& c, const QString& fileName) {
    const QString ext = QFileInfo(fileName).suffix().toLower();
    const bool jcamp = ext == QStringLiteral("jdx") || ext == QStringLiteral("dx") || ext == QStringLiteral("jcamp");
    // JCAMP-DX x units must be exactly NANOMETERS or NM; a CSV may give no x unit, or "nm" in any
    // case.
    if (jcamp && c.xUnits != QStringLiteral("NANOMETERS") && c.xUnits != QStringLiteral("NM"))
        Refuse(fileName, QStringLiteral("x is in %1; a spectrum's wavelengths are in NANOMETERS")
                             .arg(c.xUnits.isEmpty() ? QStringLiteral("no unit") : c.xUnits));
    if (!jcamp && !c.xUnits.isEmpty() && c.xUnits.compare(QStringLiteral("nm"), Qt::CaseInsensitive) != 0)
        Refuse(fileName, QStringLiteral("x is in %1; a spectrum's wavelengths are in nm").arg(c.xUnits));
    const ModeOf m = DataModeOf(c, jcamp, fileName);

    TSpectrumRecord r;
    r.Caption = QFileInfo(fileName).completeBaseName();
    r.Param.ResultType = uint8_t(m.mode);
    // A header count that parses as an integer wins over the curve's decimals. JCAMP-DX fractions
    // carry two more decimals than the percentage shown: 0.4567 has 4 and gives 2 for 45.67. The
    // clamp turns 7 into 5 and 0 into 2.
    int decimals = c.yDecimals;
    const QString given = jcamp ? c.HeaderValue(QStringLiteral("$DECIMALS")) : c.HeaderValue(QStringLiteral("Decimals"));
    bool ok = false;
    const int givenDecimals = given.toInt(&ok);
    if (ok) decimals = givenDecimals;
    else if (jcamp && (m.mode == dmTrans || m.mode == dmReflect)) decimals -= 2;  // fractions: two more
    r.Param.ResultDecimal = uint16_t(std::clamp(decimals, 2, 5));
    r.Sample = jcamp ? c.title : c.HeaderValue(QStringLiteral("Sample"));
    r.Remarks = c.HeaderValue(jcamp ? QStringLiteral("$REMARKS") : QStringLiteral("Remarks"));
    const QString speed = c.HeaderValue(jcamp ? QStringLiteral("$SCANSPEED") : QStringLiteral("Scan speed"));
    // Only Fast and Slow are recognised; any other text keeps the default 1 (Middle).
    if (speed.compare(QStringLiteral("Fast"), Qt::CaseInsensitive) == 0) r.Param.ScanSpeed = 0;
    if (speed.compare(QStringLiteral("Slow"), Qt::CaseInsensitive) == 0) r.Param.ScanSpeed = 2;
    const QString measured = jcamp ? c.HeaderValue(QStringLiteral("LONGDATE")) : c.HeaderValue(QStringLiteral("Measured"));
    // Either format is accepted; when neither parses, AcquiredAt stays invalid.
    for (const QString& format : {QStringLiteral("yyyy-MM-dd hh:mm:ss"), QStringLiteral("yyyy/MM/dd hh:mm:ss")}) {
        const QDateTime t = QDateTime::fromString(measured, format);
        if (t.isValid()) r.AcquiredAt = t;
    }
    const QString quantity = c.HeaderValue(jcamp ? QStringLiteral("$QUANTITY") : QStringLiteral("Quantity"));
    r.Quantity = quantity;

    // c.y[i] is read for every x, so y must hold at least as many values as x. A wavelength must
    // lie within a relative 1e-6 of a whole tenth: 450.2 nm gives 4502 and is kept, but 450.25 nm
    // gives 4502.5 and is refused.
    for (size_t i = 0; i < c.x.size(); ++i) {
        const double tenths = c.x[i] * 10.0;
        const double rounded = std::round(tenths);
        if (std::fabs(tenths - rounded) > 1e-6 * std::max(1.0, std::fabs(tenths)))
            Refuse(fileName, QStringLiteral("the wavelength %1 nm of point %2 is not on the 0.1 nm grid of a page")
                                 .arg(c.x[i])
                                 .arg(i + 1));
        // The range 1 to 32767 tenths is what fits the int16_t X.
        if (rounded < 1 || rounded > std::numeric_limits<int16_t>::max())
            Refuse(fileName, QStringLiteral("the wavelength %1 nm of point %2 is outside 0.1 ... 3276.7 nm")
                                 .arg(c.x[i])
                                 .arg(i + 1));
        const double y = c.y[i];
        double ratio = 0;
        switch (m.mode) {
        case dmAbs:
            if (std::fabs(y) > 30)
                Refuse(fileName, QStringLiteral("the absorbance %1 of point %2 is out of range").arg(y).arg(i + 1));
            // Absorbance goes back to a ratio, so 2 Abs gives 0.01; the 30 Abs limit bounds the
            // power.
            ratio = std::pow(10.0, -y);
            break;
        case dmTrans:
        case dmReflect: ratio = m.percent ? y / 100.0 : y; break;
        default: ratio = y; break;
        }
        // Points store floats, so a value that overflows a float, such as 1e40, is refused here.
        if (!std::isfinite(float(ratio)))
            Refuse(fileName, QStringLiteral("the value %1 of point %2 is out of range").arg(y).arg(i + 1));
        TExamPoint p;
        p.X = int16_t(rounded);
        // A reference of 1 with Sample equal to Ratio makes the point read like a measurement
        // against a unit reference.
        p.Reference = 1.0f;
        p.Sample = float(ratio);
        p.Ratio = float(ratio);
        r.Points.push_back(p);
        // What the page shows of it (a percentage, a reflectance with its
        // factor) must be a number too.
        if (!std::isfinite(r.Value(static_cast<int>(r.Points.size()) - 1)))
            Refuse(fileName, QStringLiteral("the value %1 of point %2 is out of range").arg(y).arg(i + 1));
    }
    // The range runs from the smallest to the largest wavelength, whatever order the points come
    // in.
    const auto [lo, hi] = std::minmax_element(r.Points.begin(), r.Points.end(),
                                              [](const TExamPoint& a, const TExamPoint& b) { return a.X < b.X; });
    r.Param.WaveMin = lo->X;
    r.Param.WaveMax = hi->X;
    // The interval comes from the first two points only, and is at least one tenth; a single point
    // keeps the default 10.
    if (r.Points.size() > 1) r.Param.Stepping = uint16_t(std::max(1, std::abs(r.Points[1].X - r.Points[0].X)));
    // The display range: the values with a twentieth of their span around.
    const std::vector<double> values = r.Values();
    const auto [vlo, vhi] = std::minmax_element(values.begin(), values.end());
    // The margin is at least 0.01. Values from 0.2 to 1.2 give a margin of 0.05 and a range of
    // 0.15 to 1.25, while a flat curve at 0.5 gives 0.49 to 0.51.
    const double margin = std::max((*vhi - *vlo) / 20.0, 0.01);
    r.Param.ResultMin = float(*vlo - margin);
    r.Param.ResultMax = *vhi + margin;
    return r;
}

// The file name gives both the format, by its extension, and the caption.
TSpectrumRecord ImportSpectrumFile(const QString& fileName) {
    return SpectrumRecordFromCurve(ReadCurveFile(fileName), fileName);
}

}  // namespace absorbix
