/*
 * Serialises an export document as CSV bytes. ExportCsvText walks the header pairs and then each
 * page, building every line with Line, which joins fields made by CsvField. Header and page-name
 * lines go through CommentLine, so each one is a single field that is quoted only when needed.
 */
#include "records/export_csv.h"

namespace absorbix {

QByteArray CsvField(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    // Only a comma, a double quote, CR or LF forces quoting; any other text, empty included, is
    // returned unchanged as its UTF-8 bytes.
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r')) return bytes;
    QByteArray quoted = bytes;
    // Quotes inside the field are doubled, so a"b becomes "a""b" once wrapped.
    quoted.replace("\"", "\"\"");
    return '"' + quoted + '"';
}

namespace {

QByteArray Line(const QStringList& fields) {
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i) line += ',';
        line += CsvField(fields[i]);
    }
    return line + "\r\n";
}

// A header line: one field, so a CSV reader sees it whole.
QByteArray CommentLine(const QString& key, const QString& value) {
    QString v = value;
    // Line breaks become blanks, so the only reasons left for quoting are a comma or a quote in
    // the key or the value.
    v.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return CsvField(QStringLiteral("# ") + key + QStringLiteral(": ") + v) + "\r\n";
}

}  // namespace

QByteArray ExportCsvText(const TExportDocument& doc) {
    QByteArray text;
    for (const auto& [key, value] : doc.header) text += CommentLine(key, value);
    // A document with a single page gets no page line and no blank line before its table.
    const bool several = doc.pages.size() > 1;
    for (const TExportPage& page : doc.pages) {
        if (several) text += "\r\n" + CommentLine(QStringLiteral("Page"), page.name);
        QStringList headings;
        for (const TExportColumn& c : page.columns) headings << c.Heading();
        text += Line(headings);
        for (const auto& row : page.rows) {
            QStringList fields;
            for (const TExportCell& cell : row) fields << cell.Display();
            text += Line(fields);
        }
    }
    return text;
}

}  // namespace absorbix
