/*
 * Turns a spectrum record into rows and text for its table and exports. SpectrumHeader builds the
 * key/value pairs once, and both SpectrumSheetRows and SpectrumCsvText start from it, so the sheet
 * and the CSV carry the same header keys in the same order.
 */
#include "modes/spectrum/spectrum_record_table.h"

#include "records/result_format.h"

namespace absorbix {

TRowDatas SpectrumTableRows(const TSpectrumRecord& record) {
    TRowDatas rows;
    rows.reserve(record.Points.size());
    for (int i = 0; i < record.Size(); ++i)
        rows.push_back({QString::number(i + 1), QString::asprintf("%4.2f", record.X(i)),
                        FormatResult(record.Param.ResultDecimal, record.Value(i))});
    return rows;
}

std::vector<std::pair<QString, QString>> SpectrumHeader(const TSpectrumRecord& record, const QString& operatorName) {
    const TSpectrumExamParam& p = record.Param;
    // Parameters hold wavelengths in tenths of a nm, so 2005 shows as "200.5".
    const auto nm = [](int tenths) { return QString::number(tenths / 10.0, 'f', 1); };
    return {
        {QStringLiteral("Mode"), QStringLiteral("Spectrum scan")},
        {QStringLiteral("Sample"), record.Sample},
        {QStringLiteral("Remarks"), record.Remarks},
        {QStringLiteral("Operator"), operatorName},
        {QStringLiteral("Measured"), record.AcquiredAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
        {QStringLiteral("Data mode"), QString::fromLatin1(DataModeName(p.ResultType))},
        {QStringLiteral("Wavelength range (nm)"), nm(p.WaveMin) + QStringLiteral(" - ") + nm(p.WaveMax)},
        {QStringLiteral("Interval (nm)"), nm(p.Stepping)},
    };
}

TRowDatas SpectrumSheetRows(const TSpectrumRecord& record, const QString& operatorName) {
    TRowDatas rows;
    for (const auto& [key, value] : SpectrumHeader(record, operatorName)) rows.push_back({key, value});
    rows.push_back({});
    rows.push_back({QStringLiteral("No."), QStringLiteral("Wavelength(nm)"), ValueAxisTitle(record)});
    for (TColDatas& row : SpectrumTableRows(record)) rows.push_back(std::move(row));
    return rows;
}

QByteArray SpectrumCsvText(const TSpectrumRecord& record, const QString& operatorName) {
    QByteArray text;
    for (const auto& [key, value] : SpectrumHeader(record, operatorName)) {
        QString v = value;
        // Line breaks become spaces so each pair stays on a single "# " line.
        v.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        text += "# " + key.toUtf8() + ": " + v.toUtf8() + "\r\n";
    }
    QString title = ValueAxisTitle(record);
    // A title with a comma or quote is quoted with inner quotes doubled: a,"b becomes "a,""b".
    if (title.contains(QLatin1Char(',')) || title.contains(QLatin1Char('"')))
        title = QLatin1Char('"') + title.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    text += "wavelength_nm," + title.toUtf8() + "\r\n";
    for (int i = 0; i < record.Size(); ++i)
        text += QByteArray::number(record.X(i), 'f', 1) + ',' + QByteArray::number(record.Value(i), 'g', 9) + "\r\n";
    return text;
}

}  // namespace absorbix
