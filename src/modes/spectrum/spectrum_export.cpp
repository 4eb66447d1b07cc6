/*
 * Turns a spectrum record into an export document by filling a header of label and value pairs,
 * then one page whose table rows and single chart series come from the same loop over the points.
 * Wavelengths and values are taken from the record's accessors.
 */
#include "modes/spectrum/spectrum_export.h"

#include "records/exam_point.h"

namespace absorbix {

QString ScanSpeedName(int speed) {
    switch (speed) {
    case 0: return QStringLiteral("Fast");
    case 1: return QStringLiteral("Middle");
    case 2: return QStringLiteral("Slow");
    default: return {};
    }
}

namespace {

// The value column's title and unit: the quantity of a conversion, else
// the data mode's.
std::pair<QString, QString> ValueColumn(const TSpectrumRecord& record) {
    if (!record.Quantity.isEmpty()) return {record.Quantity, {}};
    switch (record.Param.ResultType) {
    case dmAbs: return {QStringLiteral("Abs"), {}};
    case dmTrans: return {QStringLiteral("T"), QStringLiteral("%")};
    case dmReflect: return {QStringLiteral("R"), QStringLiteral("%")};
    default: return {QStringLiteral("E"), {}};
    }
}

}  // namespace

TExportDocument SpectrumExportDocument(const TSpectrumRecord& record, const TExportSource& source) {
    const TSpectrumExamParam& p = record.Param;
    // Wavelengths and the interval are stored in tenths of a nanometre: 3305 shows as "330.5".
    const auto nm = [](int tenths) { return QString::number(tenths / 10.0, 'f', 1); };
    TExportDocument doc;
    // An empty sample name leaves the caption as the title, and that title also names the series.
    doc.title = record.Sample.isEmpty() ? record.Caption : record.Sample;
    doc.header = {
        {QStringLiteral("Mode"), QStringLiteral("Spectrum scan")},
        {QStringLiteral("Sample"), record.Sample},
        {QStringLiteral("Remarks"), record.Remarks},
        {QStringLiteral("Operator"), source.operatorName},
        {QStringLiteral("Instrument"), source.instrument},
        {QStringLiteral("Measured"), record.AcquiredAt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))},
        {QStringLiteral("Data mode"), QString::fromLatin1(DataModeName(p.ResultType))},
        {QStringLiteral("Decimals"), QString::number(p.ResultDecimal)},
        {QStringLiteral("Wavelength range (nm)"), nm(p.WaveMin) + QStringLiteral(" - ") + nm(p.WaveMax)},
        {QStringLiteral("Interval (nm)"), nm(p.Stepping)},
        {QStringLiteral("Scan speed"), ScanSpeedName(p.ScanSpeed)},
    };
    // Only a converted record gets a Quantity line.
    if (!record.Quantity.isEmpty()) doc.header.emplace_back(QStringLiteral("Quantity"), record.Quantity);

    TExportPage page;
    page.name = record.Caption.isEmpty() ? QStringLiteral("Spectrum") : record.Caption;
    const auto [valueTitle, valueUnit] = ValueColumn(record);
    page.columns = {{QStringLiteral("No."), {}}, {QStringLiteral("Wavelength"), QStringLiteral("nm")},
                    {valueTitle, valueUnit}};
    page.xKind = TExportXKind::Wavelength;
    // Converted values no longer have their data mode's kind, so their axis kind is Other.
    page.yKind = record.Quantity.isEmpty() ? YKindOfDataMode(p.ResultType) : TExportYKind::Other;
    page.xDecimals = 1;
    page.yDecimals = p.ResultDecimal;
    page.xTitle = WavelengthAxisTitle();
    page.yTitle = ValueAxisTitle(record);
    TExportSeries series;
    series.name = doc.title;
    // Each point becomes a row numbered from 1 and a series point with the same x and y, so the
    // table and chart agree. Value gives the display value in the data mode, for example a Ratio
    // of 0.1 in Abs gives 1.
    for (int i = 0; i < record.Size(); ++i) {
        const double x = record.X(i), y = record.Value(i);
        page.rows.push_back({TExportCell::Of(i + 1, 0), TExportCell::Of(x, 1), TExportCell::Of(y, p.ResultDecimal)});
        series.x.push_back(x);
        series.y.push_back(y);
    }
    page.series.push_back(std::move(series));
    doc.pages.push_back(std::move(page));
    return doc;
}

}  // namespace absorbix
