/*
 * Turns a kinetics record into an export document. It fills the header from the record and the
 * source, then builds one page whose rows and chart series come from the record's points, split
 * into blocks of PointsPerCell points, one block per cell.
 */
#include "modes/kinetics/kinetics_export.h"

#include "modes/spectrum/spectrum_export.h"
#include "records/exam_point.h"

namespace absorbix {

TExportDocument KineticsExportDocument(const TKineticsRecord& record, const TExportSource& source) {
    const TKineticsExamParam& p = record.Param;
    TExportDocument doc;
    // When the sample is empty, the caption becomes the document title.
    doc.title = record.Sample.isEmpty() ? record.Caption : record.Sample;
    doc.header = {
        {QStringLiteral("Mode"), QStringLiteral("Kinetics")},
        {QStringLiteral("Sample"), record.Sample},
        {QStringLiteral("Remarks"), record.Remarks},
        {QStringLiteral("Operator"), source.operatorName},
        {QStringLiteral("Instrument"), source.instrument},
        {QStringLiteral("Measured"), record.AcquiredAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
        {QStringLiteral("Data mode"), QString::fromLatin1(DataModeName(p.ResultType))},
        {QStringLiteral("Decimals"), QString::number(p.ResultDecimal)},
        {QStringLiteral("Wavelength (nm)"), QString::number(p.WaveLength / 10.0, 'f', 1)},
        {QStringLiteral("Measuring time (s)"), QString::number(p.TimeCount)},
        {QStringLiteral("Interval (s)"), QString::number(p.TimeInternal)},
        {QStringLiteral("Scan speed"), ScanSpeedName(p.ScanSpeed)},
    };
    // Quantity and activity are added to the header only when the record has them.
    if (!record.Quantity.isEmpty()) doc.header.emplace_back(QStringLiteral("Quantity"), record.Quantity);
    if (record.Activity)
        doc.header.emplace_back(QStringLiteral("Activity (U/L)"), QString::number(record.Activity->Value, 'g', 9));

    TExportPage page;
    page.name = record.Caption.isEmpty() ? QStringLiteral("Kinetics") : record.Caption;
    const int blocks = record.CellBlockCount();
    const int k = record.PointsPerCell();
    // A file keeps no cell numbers: its blocks are only counted.
    const bool cellsKnown = blocks > 1 && record.BlockCell(0) != 0;
    // A non-zero BlockCell(0) means the record knows its cell numbers; otherwise the blocks are
    // labelled by their order, starting at 1.
    const QString blockWord = cellsKnown ? QStringLiteral("Cell") : QStringLiteral("Block");
    if (blocks > 1) page.columns.push_back({blockWord, {}});
    QString valueTitle = record.Quantity, valueUnit;
    // A set quantity names the value column. Otherwise the data mode names it, with T% shown as
    // "T" and the unit "%".
    if (valueTitle.isEmpty()) {
        valueTitle = p.ResultType == dmTrans ? QStringLiteral("T") : QString::fromLatin1(DataModeName(p.ResultType));
        if (p.ResultType == dmTrans) valueUnit = QStringLiteral("%");
    }
    page.columns.push_back({QStringLiteral("No."), {}});
    page.columns.push_back({QStringLiteral("Time"), QStringLiteral("s")});
    page.columns.push_back({valueTitle, valueUnit});
    page.xKind = TExportXKind::Time;
    // A record with a quantity is not a plain data-mode value, so its axis kind is Other.
    page.yKind = record.Quantity.isEmpty() ? YKindOfDataMode(p.ResultType) : TExportYKind::Other;
    page.xDecimals = 0;
    page.yDecimals = p.ResultDecimal;
    page.xTitle = TimeAxisTitle();
    page.yTitle = ValueAxisTitle(record);
    // The loop runs at least once, so a record with no blocks still gets a single series. The
    // inner bound stops at Size: with 3 blocks, k = 10 and 25 points, the third block holds points
    // 20 to 24.
    for (int b = 0; b < std::max(blocks, 1); ++b) {
        TExportSeries series;
        const int number = cellsKnown ? record.BlockCell(b) : b + 1;
        series.name = blocks > 1 ? blockWord + QLatin1Char(' ') + QString::number(number) : doc.title;
        for (int j = 0; j < k && b * k + j < record.Size(); ++j) {
            const int i = b * k + j;
            const double x = record.X(i), y = record.Value(i);
            std::vector<TExportCell> row;
            if (blocks > 1) row.push_back(TExportCell::Of(number, 0));
            // "No." counts across the whole record, not within the block: the first row of the
            // second block of 10 is numbered 11.
            row.push_back(TExportCell::Of(i + 1, 0));
            row.push_back(TExportCell::Of(x, 0));
            row.push_back(TExportCell::Of(y, p.ResultDecimal));
            page.rows.push_back(std::move(row));
            series.x.push_back(x);
            series.y.push_back(y);
        }
        // A block without points adds no series; it has added no rows either.
        if (!series.x.empty()) page.series.push_back(std::move(series));
    }
    doc.pages.push_back(std::move(page));
    return doc;
}

}  // namespace absorbix
