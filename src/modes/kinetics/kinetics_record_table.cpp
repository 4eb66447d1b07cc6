/*
 * Turns a kinetics page into the rows and text its exports write. These are one table row per
 * point, a header of key/value pairs, a spreadsheet stacking header, blank row, column titles and
 * table, and CSV text. The CSV adds a leading cell or block column when the page splits into
 * several blocks. It reads them through CellBlockCount, PointsPerCell and BlockCell.
 */
#include "modes/kinetics/kinetics_record_table.h"

#include <cmath>

#include "records/result_format.h"

namespace absorbix {

TRowDatas KineticsTableRows(const TKineticsRecord& record) {
    TRowDatas rows;
    rows.reserve(record.Points.size());
    for (int i = 0; i < record.Size(); ++i)
        rows.push_back({QString::number(i + 1), QString::number(static_cast<qlonglong>(std::trunc(record.X(i)))),
                        FormatResult(record.Param.ResultDecimal, record.Value(i))});
    return rows;
}

std::vector<std::pair<QString, QString>> KineticsHeader(const TKineticsRecord& record, const QString& operatorName) {
    const TKineticsExamParam& p = record.Param;
    return {
        {QStringLiteral("Mode"), QStringLiteral("Kinetics")},
        {QStringLiteral("Sample"), record.Sample},
        {QStringLiteral("Remarks"), record.Remarks},
        {QStringLiteral("Operator"), operatorName},
        {QStringLiteral("Measured"), record.AcquiredAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
        {QStringLiteral("Data mode"), QString::fromLatin1(DataModeName(p.ResultType))},
        {QStringLiteral("Wavelength (nm)"), QString::number(p.WaveLength / 10.0, 'f', 1)},
        {QStringLiteral("Measuring time (s)"), QString::number(p.TimeCount)},
        {QStringLiteral("Interval (s)"), QString::number(p.TimeInternal)},
    };
}

TRowDatas KineticsSheetRows(const TKineticsRecord& record, const QString& operatorName) {
    TRowDatas rows;
    for (const auto& [key, value] : KineticsHeader(record, operatorName)) rows.push_back({key, value});
    // An empty row separates the header block from the column titles.
    rows.push_back({});
    rows.push_back({QStringLiteral("No."), TimeAxisTitle(), ValueAxisTitle(record)});
    for (TColDatas& row : KineticsTableRows(record)) rows.push_back(std::move(row));
    return rows;
}

QByteArray KineticsCsvLine(double timeSeconds, double value) {
    return QByteArray::number(timeSeconds, 'g', 10) + ',' + QByteArray::number(value, 'g', 9);
}

QByteArray KineticsCsvText(const TKineticsRecord& record, const QString& operatorName) {
    QByteArray text;
    for (const auto& [key, value] : KineticsHeader(record, operatorName)) {
        QString v = value;
        // Line breaks in typed text such as Remarks become spaces, so each header entry stays on
        // one "#" line.
        v.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        text += "# " + key.toUtf8() + ": " + v.toUtf8() + "\r\n";
    }
    QString title = ValueAxisTitle(record);
    // A title holding a comma or quote is wrapped in quotes with inner quotes doubled, so a,b is
    // written as "a,b".
    if (title.contains(QLatin1Char(',')) || title.contains(QLatin1Char('"')))
        title = QLatin1Char('"') + title.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    const int blocks = record.CellBlockCount();
    const int k = record.PointsPerCell();
    // A file keeps no cell numbers: its blocks are only counted.
    const bool cellsKnown = blocks > 1 && record.BlockCell(0) != 0;
    // BlockCell(0) is 0 when SampleCells lacks one entry per block, and the blocks are then
    // numbered from 1.
    const QByteArray lead = blocks < 2 ? "" : cellsKnown ? "cell," : "block,";
    text += lead + "time_s," + title.toUtf8() + "\r\n";
    for (int i = 0; i < record.Size(); ++i) {
        if (blocks > 1) {
            // The block follows from the point index. With 61 points per cell, point 61 is the
            // first of block 1.
            const int block = i / k;
            text += QByteArray::number(cellsKnown ? record.BlockCell(block) : block + 1) + ',';
        }
        text += KineticsCsvLine(record.X(i), record.Value(i)) + "\r\n";
    }
    return text;
}

}  // namespace absorbix
