/*
 * Reads a curve of x, y pairs from a CSV or JCAMP-DX file into a TImportedCurve. ReadCurveFile
 * reads the whole file and picks the reader by extension. Both readers decode the bytes as UTF-8
 * without a leading byte-order mark, split them into lines, gather header pairs and then the
 * points, and finish by setting units, title and yDecimals. Every rejection goes through Refuse,
 * which throws FileError, so a caller gets either a finished curve or an exception.
 */
#include "records/curve_import.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <optional>

#include "records/file_error.h"

namespace absorbix {

QString TImportedCurve::HeaderValue(const QString& key) const {
    // The first pair whose key matches, ignoring case, wins; an absent key gives an empty string,
    // which callers treat as missing.
    for (const auto& [k, v] : header)
        if (k.compare(key, Qt::CaseInsensitive) == 0) return v;
    return {};
}

namespace {

// A line of 0 stands for the file as a whole, so the message leaves out the line number.
[[noreturn]] void Refuse(const QString& fileName, int line, const QString& reason) {
    if (line > 0)
        throw FileError(fileName, QStringLiteral("Cannot import %1, line %2: %3").arg(fileName).arg(line).arg(reason));
    throw FileError(fileName, QStringLiteral("Cannot import %1: %2").arg(fileName, reason));
}

std::optional<double> Number(const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Counts digits after the dot: "0.1234" gives 4, while "12" and "1.5e-3" give 0.
int DecimalsOf(const QString& text) {
    const QString t = text.trimmed();
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot < 0 || t.contains(QLatin1Char('e'), Qt::CaseInsensitive)) return 0;
    return int(t.size() - dot - 1);
}

// The fields of one CSV line (RFC 4180 quoting; the separator given).
// Quoted fields spanning lines are not part of any curve file we read.
QStringList CsvFields(const QString& line, QChar sep) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one quote character: "a""b",c gives the
                // fields a"b and c.
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote outside quoting starts quoted text and is not kept, even in the middle of a
            // field.
            quoted = true;
        } else if (c == sep) {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field is always appended, so a line ending in the separator gives a trailing empty
    // field.
    fields << field;
    return fields;
}

QString Decode(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    // Only a byte-order mark at the very start is dropped; any later U+FEFF stays in the text.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

}  // namespace

TImportedCurve ReadCsvCurve(const QByteArray& bytes, const QString& fileName) {
    // Lines are split on \n alone, and each loop pass strips a trailing \r so CRLF files read the
    // same.
    const QStringList lines = Decode(bytes).split(QLatin1Char('\n'));
    TImportedCurve curve;
    // xCol stays -1 until the column layout is known from a heading row or from a first numeric
    // row.
    int xCol = -1, yCol = -1;
    // maxDecimals stays -1 until the first point is stored.
    int maxDecimals = -1;
    std::optional<QChar> sep;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const int lineNo = int(n + 1);
        if (line.trimmed().isEmpty()) {
            // A blank line after the table ends it (a next page follows).
            if (!curve.x.empty()) break;
            continue;
        }
        // A line wrapped whole in quotes is unwrapped with the separator QChar(0), so commas
        // inside it cannot split it; this lets a quoted "# key: value" line still count as a
        // header line.
        QString unquoted = line.trimmed();
        if (unquoted.startsWith(QLatin1Char('"')) && unquoted.endsWith(QLatin1Char('"')) && unquoted.size() > 1)
            unquoted = CsvFields(unquoted, QChar(0)).value(0);
        if (unquoted.startsWith(QLatin1Char('#'))) {
            const QString body = unquoted.mid(1).trimmed();
            const qsizetype colon = body.indexOf(QLatin1Char(':'));
            // The colon must follow at least one character, so "#: x" and "# note" add nothing;
            // key and value are both trimmed.
            if (colon > 0) curve.header.emplace_back(body.left(colon).trimmed(), body.mid(colon + 1).trimmed());
            continue;
        }
        // The separator is chosen once, from the first line that is not blank or a comment: a
        // comma wins over a semicolon, and tab is the fallback.
        if (!sep) sep = line.contains(QLatin1Char(',')) ? QLatin1Char(',')
                        : line.contains(QLatin1Char(';')) ? QLatin1Char(';')
                                                            : QLatin1Char('\t');
        const QStringList fields = CsvFields(line, *sep);
        if (xCol < 0) {
            // The heading row, or the first data row of a plain x,y table.
            if (fields.size() >= 2 && Number(fields[0]) && Number(fields[1])) {
                // No continue here: the numeric row falls through and is stored as the first point
                // of a plain x,y table.
                xCol = 0;
                yCol = 1;
            } else {
                // The first heading that starts with "Wavelength" or "Time", ignoring case,
                // becomes the x column.
                for (qsizetype c = 0; c < fields.size(); ++c) {
                    const QString h = fields[c].trimmed();
                    if (h.startsWith(QStringLiteral("Wavelength"), Qt::CaseInsensitive) ||
                        h.startsWith(QStringLiteral("Time"), Qt::CaseInsensitive)) {
                        xCol = int(c);
                        break;
                    }
                }
                // A two-column heading with other names takes its first column as x.
                if (xCol < 0 && fields.size() == 2) xCol = 0;
                // The value is the column right after x, so an x column in the last place is
                // refused too.
                if (xCol < 0 || xCol + 1 >= fields.size())
                    Refuse(fileName, lineNo,
                           QStringLiteral("no wavelength and value columns: the table needs an x column "
                                          "(\"Wavelength\" or \"Time\", or the first of two) and the value after it"));
                yCol = xCol + 1;
                const QString xHead = fields[xCol].trimmed();
                const qsizetype open = xHead.indexOf(QLatin1Char('('));
                const qsizetype close = xHead.lastIndexOf(QLatin1Char(')'));
                // The unit sits between the first "(" and the last ")": "Wavelength (nm)" gives
                // "nm"; without brackets xUnits stays empty.
                if (open >= 0 && close > open) curve.xUnits = xHead.mid(open + 1, close - open - 1).trimmed();
                curve.yUnits = fields[yCol].trimmed();
                // The heading row holds no point.
                continue;
            }
        }
        // A row needs at least yCol + 1 fields; extra fields after the value are ignored.
        if (fields.size() <= yCol)
            Refuse(fileName, lineNo, QStringLiteral("the line has %1 fields, the table needs %2").arg(fields.size())
                                         .arg(yCol + 1));
        const auto x = Number(fields[xCol]);
        if (!x) Refuse(fileName, lineNo, QStringLiteral("\"%1\" is not a number").arg(fields[xCol].trimmed()));
        const auto y = Number(fields[yCol]);
        if (!y)
            Refuse(fileName, lineNo,
                   fields[yCol].trimmed().isEmpty()
                       ? QStringLiteral("the value at %1 is missing").arg(fields[xCol].trimmed())
                       : QStringLiteral("\"%1\" is not a number").arg(fields[yCol].trimmed()));
        curve.x.push_back(*x);
        curve.y.push_back(*y);
        // The widest value sets the decimals: values "0.12" and "0.1234" give 4.
        maxDecimals = std::max(maxDecimals, DecimalsOf(fields[yCol]));
    }
    if (curve.x.empty()) Refuse(fileName, 0, QStringLiteral("the file holds no points"));
    curve.yDecimals = maxDecimals < 0 ? 3 : maxDecimals;
    // The title comes from a "# Sample: ..." line and stays empty when there is none.
    curve.title = curve.HeaderValue(QStringLiteral("Sample"));
    return curve;
}

namespace {

// A label as JCAMP-DX compares them: upper case, without blanks, "-", "/"
// and "_".
QString NormalLabel(const QString& label) {
    // Used both for labels and for data-form values: "X Factor" and "X_FACTOR" both give
    // "XFACTOR".
    QString out;
    for (QChar c : label)
        if (c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QLatin1Char('/') && c != QLatin1Char('_'))
            out += c.toUpper();
    return out;
}

const QRegularExpression& AffnNumber() {
    // A plain decimal number with an optional sign and exponent, such as "-1.5", ".5", "400" or
    // "2E-3".
    static const QRegularExpression re(QStringLiteral("[+-]?(?:\\d+\\.?\\d*|\\.\\d+)(?:[Ee][+-]?\\d+)?"));
    return re;
}

// The plain numbers of a data line; nullopt when the line holds anything
// else (the compressed forms' characters).
std::optional<std::vector<double>> AffnNumbers(const QString& line) {
    std::vector<double> out;
    qsizetype at = 0;
    auto it = AffnNumber().globalMatch(line);
    while (it.hasNext()) {
        const auto m = it.next();
        // Text between two numbers may only be blanks, commas or semicolons; a sign may also start
        // the next number directly, so "400-0.5" gives 400 and -0.5.
        for (qsizetype i = at; i < m.capturedStart(); ++i)
            if (!line[i].isSpace() && line[i] != QLatin1Char(',') && line[i] != QLatin1Char(';')) return std::nullopt;
        out.push_back(m.captured().toDouble());
        at = m.capturedEnd();
    }
    // The same check applies after the last number, so any other trailing character refuses the
    // whole line.
    for (qsizetype i = at; i < line.size(); ++i)
        if (!line[i].isSpace() && line[i] != QLatin1Char(',') && line[i] != QLatin1Char(';')) return std::nullopt;
    return out;
}

}  // namespace

TImportedCurve ReadJcampCurve(const QByteArray& bytes, const QString& fileName) {
    const QStringList lines = Decode(bytes).split(QLatin1Char('\n'));
    TImportedCurve curve;
    // The form of the data section now being read; None outside one.
    enum class Data { None, XppYY, XYXY } data = Data::None;
    // Line of the last ##XYDATA or ##XYPOINTS label, or 0 while none has been seen; refusals about
    // the points as a whole point at it.
    int dataLine = 0;
    // Data lines are only gathered here, because XFACTOR, YFACTOR, FIRSTX and LASTX are looked up
    // after the whole block has been read, wherever they stand in it.
    std::vector<std::pair<int, QString>> dataLines;  // line number, text
    bool ended = false, started = false;
    for (qsizetype n = 0; n < lines.size() && !ended; ++n) {
        QString line = lines[n];
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        const int lineNo = int(n + 1);
        const qsizetype comment = line.indexOf(QStringLiteral("$$"));
        // Text from "$$" on is dropped before anything else, so a line holding only a comment
        // counts as blank.
        if (comment >= 0) line.truncate(comment);
        if (line.trimmed().isEmpty()) continue;
        if (line.trimmed().startsWith(QStringLiteral("##"))) {
            const QString ldr = line.trimmed().mid(2);
            // The label ends at the first "=", so the value may contain further "=" signs.
            const qsizetype eq = ldr.indexOf(QLatin1Char('='));
            if (eq < 0) Refuse(fileName, lineNo, QStringLiteral("a label without \"=\""));
            const QString label = NormalLabel(ldr.left(eq));
            const QString value = ldr.mid(eq + 1).trimmed();
            if (label == QStringLiteral("TITLE")) {
                // A second ##TITLE means a second block, which is refused.
                if (started) Refuse(fileName, lineNo, QStringLiteral("the file holds more than one block"));
                started = true;
                curve.title = value;
            }
            if (label == QStringLiteral("BLOCKS"))
                Refuse(fileName, lineNo, QStringLiteral("compound files of several blocks are not read; export each "
                                                         "spectrum to a file of its own"));
            // Nothing after ##END is read, not even a later block.
            if (label == QStringLiteral("END")) {
                ended = true;
                continue;
            }
            // Any label ends the data section before it, so only lines that directly follow a data
            // label are gathered as data.
            data = Data::None;
            if (label == QStringLiteral("XYDATA")) {
                // Normalizing the form drops its blanks, so "(X++(Y..Y))" matches however it is
                // spaced.
                const QString form = NormalLabel(value);
                if (form == QStringLiteral("(X++(Y..Y))")) data = Data::XppYY;
                else if (form == QStringLiteral("(XY..XY)")) data = Data::XYXY;
                else Refuse(fileName, lineNo, QStringLiteral("the data form %1 is not read").arg(value));
                dataLine = lineNo;
            } else if (label == QStringLiteral("XYPOINTS")) {
                if (NormalLabel(value) != QStringLiteral("(XY..XY)"))
                    Refuse(fileName, lineNo, QStringLiteral("the data form %1 is not read").arg(value));
                data = Data::XYXY;
                dataLine = lineNo;
            } else if (label == QStringLiteral("PEAKTABLE") || label == QStringLiteral("NTUPLES")) {
                Refuse(fileName, lineNo, QStringLiteral("%1 data is not read; only XYDATA and XYPOINTS").arg(label));
            } else {
                // TITLE also lands here; labels are stored under their normalized name, which is
                // what HeaderValue later finds.
                curve.header.emplace_back(label, value);
            }
            continue;
        }
        if (data == Data::None) continue;  // continuation of a multi-line value
        dataLines.emplace_back(lineNo, line);
    }
    if (!started) Refuse(fileName, 0, QStringLiteral("this is not a JCAMP-DX file (no ##TITLE)"));
    if (dataLine == 0) Refuse(fileName, 0, QStringLiteral("the file has no ##XYDATA or ##XYPOINTS"));
    // Reads a header value as a number: an absent one gives the fallback or, when needed, a
    // refusal; a present one that is no finite number is always refused.
    auto real = [&](const char* label, bool needed, double fallback) {
        const QString v = curve.HeaderValue(QString::fromLatin1(label));
        if (v.isEmpty()) {
            if (needed) Refuse(fileName, 0, QStringLiteral("##%1 is missing").arg(QString::fromLatin1(label)));
            return fallback;
        }
        const auto d = Number(v);
        if (!d) Refuse(fileName, 0, QStringLiteral("##%1=%2 is not a number").arg(QString::fromLatin1(label), v));
        return *d;
    };
    const double xFactor = real("XFACTOR", false, 1.0);
    const double yFactor = real("YFACTOR", false, 1.0);
    // NPOINTS is required for both forms and is checked against the point count at the end.
    const double nPoints = real("NPOINTS", true, 0);
    // Units are upper-cased, so "nanometers" reads as "NANOMETERS".
    curve.xUnits = curve.HeaderValue(QStringLiteral("XUNITS")).toUpper();
    curve.yUnits = curve.HeaderValue(QStringLiteral("YUNITS")).toUpper();
    if (data == Data::XYXY) {
        for (const auto& [lineNo, text] : dataLines) {
            const auto numbers = AffnNumbers(text);
            if (!numbers) Refuse(fileName, lineNo, QStringLiteral("compressed data (SQZ, DIF, DUP) is not read"));
            // Each line holds whole x, y pairs: "400 0.5 401 0.6" gives two points, while a line
            // of three numbers is refused.
            if (numbers->size() % 2 != 0) Refuse(fileName, lineNo, QStringLiteral("an x without its y"));
            for (size_t i = 0; i < numbers->size(); i += 2) {
                curve.x.push_back((*numbers)[i] * xFactor);
                curve.y.push_back((*numbers)[i + 1] * yFactor);
            }
        }
    } else {
        const double firstX = real("FIRSTX", true, 0);
        const double lastX = real("LASTX", true, 0);
        // The step between points: FIRSTX 400, LASTX 500 and NPOINTS 101 give 1; a single point
        // gives 0.
        const double delta = nPoints > 1 ? (lastX - firstX) / (nPoints - 1) : 0;
        for (const auto& [lineNo, text] : dataLines) {
            const auto numbers = AffnNumbers(text);
            if (!numbers) Refuse(fileName, lineNo, QStringLiteral("compressed data (SQZ, DIF, DUP) is not read"));
            if (numbers->size() < 2) Refuse(fileName, lineNo, QStringLiteral("a line without values"));
            // The x check: the line's x is the x of its first value.
            const double lineX = (*numbers)[0] * xFactor;
            // The x of the next point to be stored, from the count of points stored so far.
            const double expected = firstX + double(curve.x.size()) * delta;
            // Allowed slack is the larger of half a step and half of XFACTOR: a step of 1 with
            // XFACTOR 1 allows 0.5.
            const double tolerance = std::max(std::fabs(delta) * 0.5, std::fabs(xFactor) * 0.5);
            if (std::fabs(lineX - expected) > tolerance)
                Refuse(fileName, lineNo,
                       QStringLiteral("the line's x %1 is not the x of its first value, %2").arg(lineX).arg(expected));
            for (size_t i = 1; i < numbers->size(); ++i) {
                // The x of each value is computed from FIRSTX and its position, not from the
                // line's x, which is only checked; later values on a line carry no x of their own.
                curve.x.push_back(firstX + double(curve.x.size()) * delta);
                curve.y.push_back((*numbers)[i] * yFactor);
            }
        }
    }
    if (curve.x.empty()) Refuse(fileName, dataLine, QStringLiteral("the data holds no points"));
    // Scaling can overflow a finite number: 1e300 times a YFACTOR of 1e10 is infinite and is
    // refused here.
    for (size_t i = 0; i < curve.x.size(); ++i)
        if (!std::isfinite(curve.x[i]) || !std::isfinite(curve.y[i]))
            Refuse(fileName, dataLine, QStringLiteral("point %1 is out of range once scaled").arg(i + 1));
    // The count must match exactly; a file that stops early or runs on is refused.
    if (double(curve.x.size()) != nPoints)
        Refuse(fileName, dataLine,
               QStringLiteral("##NPOINTS says %1 points, the data holds %2").arg(nPoints).arg(curve.x.size()));
    int decimals = 0;
    while (decimals < 15 && std::pow(10.0, -decimals) > yFactor * 1.000001) ++decimals;
    curve.yDecimals = decimals;
    return curve;
}

TImportedCurve ReadCurveFile(const QString& fileName) {
    QFile f(fileName);
    // An unopenable file is refused with Qt's error text and no line number.
    if (!f.open(QIODevice::ReadOnly)) Refuse(fileName, 0, f.errorString());
    const QByteArray bytes = f.readAll();
    // The extension is compared in lower case, so ".JDX" reads as JCAMP-DX too.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QStringLiteral("jdx") || ext == QStringLiteral("dx") || ext == QStringLiteral("jcamp"))
        return ReadJcampCurve(bytes, fileName);
    return ReadCsvCurve(bytes, fileName);
}

}  // namespace absorbix
