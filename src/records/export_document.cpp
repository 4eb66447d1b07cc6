/*
 * Builds the format-neutral cells, columns and pages that the writers read, and converts a table
 * of texts into a page. PageFromTextTable sizes the columns from the widest row, fills titles and
 * units from the header rows, and turns each data text into a cell through CellOfText.
 * TableExportHeader and YKindOfDataMode supply the header pairs and the y kind that go with such a
 * page.
 */
#include "records/export_document.h"

#include <cmath>

#include "records/exam_point.h"

namespace absorbix {

TExportCell TExportCell::Of(double value, int decimals) {
    // NaN and infinities become Missing, which keeps the rule that a Number cell is finite;
    // negative decimals are clamped to 0.
    if (!std::isfinite(value)) return Missing();
    TExportCell c;
    c.kind = Number;
    c.number = value;
    c.decimals = decimals < 0 ? 0 : decimals;
    return c;
}

TExportCell TExportCell::Of(const std::optional<double>& value, int decimals) {
    return value ? Of(*value, decimals) : Missing();
}

TExportCell TExportCell::OfText(const QString& text) {
    // An empty text is stored as Missing, never as an empty Text cell.
    if (text.isEmpty()) return Missing();
    TExportCell c;
    c.kind = Text;
    c.text = text;
    return c;
}

QString TExportCell::Display() const {
    switch (kind) {
    case Number: {
        QString s = QString::number(number, 'f', decimals);
        // A value that rounds to zero carries no minus sign.
        if (s.startsWith(QLatin1Char('-')) && s.mid(1).toDouble() == 0) s.remove(0, 1);
        return s;
    }
    case Text: return text;
    case Empty: break;
    }
    // Empty cells, and any kind outside the enum, display as an empty string.
    return {};
}

QString TExportColumn::Heading() const {
    return unit.isEmpty() ? title : title + QStringLiteral(" (") + unit + QLatin1Char(')');
}

QString TExportDocument::HeaderValue(const QString& key) const {
    for (const auto& [k, v] : header)
        if (k == key) return v;
    return {};
}

bool TExportDocument::HasCurves() const {
    for (const TExportPage& p : pages)
        if (!p.series.empty()) return true;
    return false;
}

namespace {

// The cell of a table text: a number with its written decimals, missing, or
// a text.
TExportCell CellOfText(const QString& raw) {
    const QString text = raw.trimmed();
    // Surrounding blanks are ignored for this test, so a text of only blanks, or " --- ", is also
    // missing.
    if (text.isEmpty() || text == QStringLiteral("---")) return TExportCell::Missing();
    bool ok = false;
    const double v = text.toDouble(&ok);  // QString::toDouble is locale independent
    // Exponent forms such as 1e3 stay texts, because their written decimals cannot be counted from
    // the dot.
    if (ok && std::isfinite(v) && !text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        // The decimals are the digits after the dot: "1.250" has the dot at index 1 of 5
        // characters, giving 3; "12" gives 0.
        return TExportCell::Of(v, dot < 0 ? 0 : int(text.size() - dot - 1));
    }
    // The untrimmed text is kept, blanks included.
    return TExportCell::OfText(raw);
}

}  // namespace

TExportPage PageFromTextTable(const QString& name, const std::vector<QStringList>& table, int headerRows, int unitRow) {
    TExportPage page;
    page.name = name;
    qsizetype width = 0;
    // The width is the longest row's length; shorter data rows are padded with missing cells
    // below.
    for (const QStringList& row : table) width = std::max(width, row.size());
    page.columns.resize(size_t(width));
    for (int h = 0; h < headerRows && h < int(table.size()); ++h) {
        const QStringList& row = table[size_t(h)];
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QString text = row[c].trimmed();
            if (text.isEmpty()) continue;
            TExportColumn& col = page.columns[size_t(c)];
            // The unit row's texts only set units. Every other header row appends to the title, so
            // header rows holding "Conc" and "total" give the title "Conc total".
            if (h == unitRow) {
                col.unit = text;
            } else {
                col.title = col.title.isEmpty() ? text : col.title + QLatin1Char(' ') + text;
            }
        }
    }
    // A negative headerRows counts as 0, so every row is then data.
    for (size_t r = size_t(std::max(headerRows, 0)); r < table.size(); ++r) {
        std::vector<TExportCell> cells;
        for (const QString& text : table[r]) cells.push_back(CellOfText(text));
        // Pads a short row with Empty cells up to the widest row's width.
        cells.resize(size_t(width));
        page.rows.push_back(std::move(cells));
    }
    return page;
}

std::vector<std::pair<QString, QString>> TableExportHeader(const QString& mode, const QString& sample,
                                                           const TExportSource& source, const QDateTime& acquiredAt,
                                                           int dataMode, int decimals,
                                                           const std::vector<int32_t>& wavesTenths) {
    QStringList waves;
    // Tenths become nanometres with one decimal: 5462 gives "546.2".
    for (int32_t w : wavesTenths) waves << QString::number(w / 10.0, 'f', 1);
    return {
        {QStringLiteral("Mode"), mode},
        {QStringLiteral("Sample"), sample},
        {QStringLiteral("Operator"), source.operatorName},
        {QStringLiteral("Instrument"), source.instrument},
        {QStringLiteral("Measured"), acquiredAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
        {QStringLiteral("Data mode"), QString::fromLatin1(DataModeName(dataMode))},
        {QStringLiteral("Decimals"), QString::number(decimals)},
        {QStringLiteral("Wavelengths (nm)"), waves.join(QLatin1Char(' '))},
    };
}

TExportYKind YKindOfDataMode(int mode) {
    switch (mode) {
    case 0: return TExportYKind::Absorbance;
    case 1: return TExportYKind::Transmittance;
    case 2: return TExportYKind::Energy;
    case 3: return TExportYKind::Reflectance;
    // Any other mode maps to Other.
    default: return TExportYKind::Other;
    }
}

}  // namespace absorbix
