/*
 * Writes an export document as an .xlsx workbook through libxlsxwriter, one worksheet per page.
 * WriteXlsxFile runs an XlsxWriter. Its write method opens the workbook, adds a bold format, gives
 * every page a unique sheet name with XlsxSheetName and lays the page out with writePage. It then
 * closes the workbook, and that close is when the file is written. Any library error becomes a
 * FileError through check and fail.
 */
#include "records/export_xlsx.h"

#include <xlsxwriter.h>

#include <QStringList>
#include <map>
#include <memory>

#include "records/file_error.h"

namespace absorbix {

QString XlsxSheetName(const QString& pageName, int pageIndex, const QStringList& taken) {
    QString name = pageName;
    // Characters that sheet names do not allow become underscores, and apostrophes are then
    // removed from both ends.
    for (QChar c : QStringLiteral("[]:*?/\\")) name.replace(c, QLatin1Char('_'));
    name = name.trimmed();
    while (name.startsWith(QLatin1Char('\''))) name.remove(0, 1);
    while (name.endsWith(QLatin1Char('\''))) name.chop(1);
    // A name left empty becomes "Sheet" plus the 1-based page index.
    if (name.isEmpty()) name = QStringLiteral("Sheet%1").arg(pageIndex + 1);
    name = name.left(31);
    QString unique = name;
    // Uniqueness is tested ignoring case. The base is shortened so the suffix still fits in 31
    // characters: a taken "Results" becomes "Results (2)", then "Results (3)".
    for (int n = 2; taken.contains(unique, Qt::CaseInsensitive); ++n) {
        const QString tail = QStringLiteral(" (%1)").arg(n);
        unique = name.left(31 - tail.size()) + tail;
    }
    return unique;
}

namespace {

struct WorkbookCloser {
    void operator()(lxw_workbook* wb) const {
        if (wb) workbook_close(wb);
    }
};

class XlsxWriter {
public:
    XlsxWriter(const TExportDocument& doc, const QString& fileName) : doc_(doc), fileName_(fileName) {}

    void write() {
        const QByteArray path = fileName_.toLocal8Bit();
        // The path is handed to the library in the local 8-bit encoding.
        lxw_workbook* wb = workbook_new(path.constData());
        if (!wb) fail(QStringLiteral("the file cannot be created"));
        wb_ = wb;
        bold_ = workbook_add_format(wb_);
        format_set_bold(bold_);
        QStringList taken;
        for (size_t p = 0; p < doc_.pages.size(); ++p) {
            const QString sheet = XlsxSheetName(doc_.pages[p].name, int(p), taken);
            taken << sheet;
            writePage(doc_.pages[p], sheet);
        }
        // A document with no pages still gets one default sheet.
        if (doc_.pages.empty()) workbook_add_worksheet(wb_, nullptr);
        const lxw_error err = workbook_close(wb_);
        // wb_ is cleared right after closing, so the destructor never closes the workbook a second
        // time.
        wb_ = nullptr;
        if (err != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(err)));
    }

    ~XlsxWriter() {
        // Closes a workbook left open when fail threw between workbook_new and the final close.
        if (wb_) workbook_close(wb_);
    }

private:
    // Every message names fileName_, the path the workbook is written to.
    [[noreturn]] void fail(const QString& reason) {
        throw FileError(fileName_, QStringLiteral("Cannot export %1: %2").arg(fileName_, reason));
    }

    // Keeps one cached format per decimals count, owned by the workbook: 2 gives the code "0.00",
    // and 0 or less gives "0".
    lxw_format* numberFormat(int decimals) {
        auto it = formats_.find(decimals);
        if (it != formats_.end()) return it->second;
        lxw_format* f = workbook_add_format(wb_);
        const QByteArray code = decimals > 0 ? "0." + QByteArray(decimals, '0') : QByteArray("0");
        format_set_num_format(f, code.constData());
        formats_[decimals] = f;
        return f;
    }

    void text(lxw_worksheet* ws, lxw_row_t row, lxw_col_t col, const QString& s, lxw_format* f = nullptr) {
        // An empty text writes nothing and leaves the cell blank.
        if (s.isEmpty()) return;
        const QByteArray utf8 = s.toUtf8();
        check(worksheet_write_string(ws, row, col, utf8.constData(), f));
    }

    void check(lxw_error err) {
        if (err != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(err)));
    }

    void writePage(const TExportPage& page, const QString& sheetName) {
        const QByteArray sheetUtf8 = sheetName.toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(wb_, sheetUtf8.constData());
        if (!ws) fail(QStringLiteral("the sheet \"%1\" cannot be added").arg(sheetName));
        // Sheet layout: the header pairs come first, one per row, with the key in bold in column A
        // and the value in B. A blank row follows them when there are any, then the bold column
        // headings and the table rows.
        lxw_row_t row = 0;
        for (const auto& [key, value] : doc_.header) {
            text(ws, row, 0, key, bold_);
            text(ws, row, 1, value);
            ++row;
        }
        if (!doc_.header.empty()) ++row;
        const lxw_row_t headingRow = row;
        for (size_t c = 0; c < page.columns.size(); ++c) text(ws, row, lxw_col_t(c), page.columns[c].Heading(), bold_);
        ++row;
        for (const auto& cells : page.rows) {
            for (size_t c = 0; c < cells.size(); ++c) {
                const TExportCell& cell = cells[c];
                // Numbers keep their page decimals through the cell format; Empty cells are
                // skipped.
                if (cell.kind == TExportCell::Number)
                    check(worksheet_write_number(ws, row, lxw_col_t(c), cell.number, numberFormat(cell.decimals)));
                else if (cell.kind == TExportCell::Text)
                    text(ws, row, lxw_col_t(c), cell.text);
            }
            ++row;
        }
        // Width 16 covers at least columns A and B, which hold the header keys and values even
        // when the table has fewer columns.
        worksheet_set_column(ws, 0, lxw_col_t(std::max<size_t>(page.columns.size(), 2) - 1), 16, nullptr);
        if (page.series.empty()) return;

        // The curves' data, an x and a y column each, beside the table.
        const lxw_col_t first = lxw_col_t(std::max<size_t>(page.columns.size(), 2) + 1);
        lxw_chart* chart = workbook_add_chart(wb_, LXW_CHART_SCATTER_STRAIGHT);
        for (size_t s = 0; s < page.series.size(); ++s) {
            const TExportSeries& series = page.series[s];
            const lxw_col_t xc = lxw_col_t(first + 2 * s), yc = lxw_col_t(xc + 1);
            text(ws, headingRow, xc, page.xTitle, bold_);
            text(ws, headingRow, yc, series.name.isEmpty() ? page.yTitle : series.name, bold_);
            // Points are written up to the shorter of x and y, starting on the row below the
            // headings.
            for (size_t i = 0; i < series.x.size() && i < series.y.size(); ++i) {
                check(worksheet_write_number(ws, lxw_row_t(headingRow + 1 + i), xc, series.x[i],
                                             numberFormat(page.xDecimals)));
                check(worksheet_write_number(ws, lxw_row_t(headingRow + 1 + i), yc, series.y[i],
                                             numberFormat(page.yDecimals)));
            }
            // A curve without points keeps its headings but gets no chart series.
            if (series.x.empty()) continue;
            lxw_chart_series* cs = chart_add_series(chart, nullptr, nullptr);
            const lxw_row_t last = lxw_row_t(headingRow + series.x.size());
            chart_series_set_categories(cs, sheetUtf8.constData(), headingRow + 1, xc, last, xc);
            chart_series_set_values(cs, sheetUtf8.constData(), headingRow + 1, yc, last, yc);
            const QByteArray name = (series.name.isEmpty() ? page.yTitle : series.name).toUtf8();
            chart_series_set_name(cs, name.constData());
        }
        const QByteArray xTitle = page.xTitle.toUtf8(), yTitle = page.yTitle.toUtf8();
        chart_axis_set_name(chart->x_axis, xTitle.constData());
        chart_axis_set_name(chart->y_axis, yTitle.constData());
        // The legend is hidden when there is only one curve.
        if (page.series.size() == 1) chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
        lxw_chart_options options{};
        options.x_scale = 1.5;
        options.y_scale = 1.5;
        // The chart, scaled to 1.5 times its default size, is anchored at row 1, one column past
        // the last curve's columns.
        check(worksheet_insert_chart_opt(ws, 1, lxw_col_t(first + 2 * page.series.size() + 1), chart, &options));
    }

    // The document is held by reference, so it must outlive the writer.
    const TExportDocument& doc_;
    QString fileName_;
    lxw_workbook* wb_ = nullptr;
    lxw_format* bold_ = nullptr;
    // Number formats keyed by decimals, filled by numberFormat.
    std::map<int, lxw_format*> formats_;
};

}  // namespace

// The writer is a temporary, so its destructor runs even when write throws.
void WriteXlsxFile(const TExportDocument& doc, const QString& fileName) { XlsxWriter(doc, fileName).write(); }

}  // namespace absorbix
