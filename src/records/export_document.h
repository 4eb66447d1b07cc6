#pragma once
// What an export writes, whatever the format: a header block of (key,
// value) pairs, then pages, each a table of named columns (title and unit)
// whose cells are numbers with their decimals, texts, or empty (a missing
// value is empty, never 0 and never the text of a non-number), and, for
// curve pages (spectra, kinetics), the curves as x/y series. Every mode
// makes its document from its page record (<mode>_export.h); the CSV,
// XLSX and JCAMP-DX writers read only this.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace absorbix {

struct TExportCell {
    enum Kind { Empty, Number, Text };
    Kind kind = Empty;
    double number = 0;  // finite whenever kind is Number
    int decimals = 0;   // how many decimals the page shows
    QString text;

    static TExportCell Missing() { return {}; }
    // A number with its decimals; a value that is not finite is empty.
    static TExportCell Of(double value, int decimals);
    static TExportCell Of(const std::optional<double>& value, int decimals);
    static TExportCell OfText(const QString& text);
    // The number as the page shows it ("." as the decimal point), the text,
    // or empty.
    QString Display() const;
};

struct TExportColumn {
    QString title;
    QString unit;  // empty when the column has none
    // "title (unit)", or the title alone.
    QString Heading() const;
};

// What a curve's axes are, for the JCAMP-DX header and the chart.
enum class TExportXKind { Wavelength, Time };
enum class TExportYKind { Absorbance, Transmittance, Energy, Reflectance, Other };

struct TExportSeries {
    QString name;
    std::vector<double> x;  // nm or s
    std::vector<double> y;  // as the page shows it (T% and R% in percent)
};

struct TExportPage {
    QString name;  // sheet name, page caption
    std::vector<TExportColumn> columns;
    std::vector<std::vector<TExportCell>> rows;
    // Curves (spectra, kinetics); empty for a table page.
    std::vector<TExportSeries> series;
    TExportXKind xKind = TExportXKind::Wavelength;
    TExportYKind yKind = TExportYKind::Absorbance;
    int xDecimals = 1;
    int yDecimals = 3;
    QString xTitle, yTitle;  // axis titles of the chart
};

struct TExportDocument {
    QString title;
    std::vector<std::pair<QString, QString>> header;
    std::vector<TExportPage> pages;

    // The header's value of a key; empty when the key is not there.
    QString HeaderValue(const QString& key) const;
    bool HasCurves() const;
};

// Who exported and on what: the header's "Operator" and "Instrument".
struct TExportSource {
    QString operatorName;
    QString instrument;
};

// A table of texts as a page: `headerRows` rows on top name the columns
// (their non-empty texts joined by a blank; a row of units below them when
// `unitRow` is the last header row's index), the rest are data rows. A text
// that is a finite number (with "." as the decimal point) becomes a number
// with the decimals it is written with; "---" and empty texts are missing
// values; other texts stay texts.
TExportPage PageFromTextTable(const QString& name, const std::vector<QStringList>& table, int headerRows,
                              int unitRow = -1);

// The header block of a table page: "Mode", "Sample", "Operator",
// "Instrument", "Measured" (empty when unknown), "Data mode", "Decimals",
// "Wavelengths (nm)" (tenths of a nanometre, blank-separated); the mode adds
// its own keys after these.
std::vector<std::pair<QString, QString>> TableExportHeader(const QString& mode, const QString& sample,
                                                           const TExportSource& source, const QDateTime& acquiredAt,
                                                           int dataMode, int decimals,
                                                           const std::vector<int32_t>& wavesTenths);

// The y kind of a data mode (0 Abs, 1 T%, 2 E, 3 R).
TExportYKind YKindOfDataMode(int mode);

}  // namespace absorbix
