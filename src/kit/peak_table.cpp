/*
 * Builds and reads the peak-picking grid through static functions over a ResultsGrid. Page rows
 * are counted from 0 below the two header rows. Layout resets the grid and AddRow appends after
 * the last row. The row and colour functions add kHeaderRows to turn a page row into a grid row.
 */
#include "kit/peak_table.h"

#include "kit/language_file.h"
#include "kit/results_grid.h"

namespace absorbix {

void TPeakTable::Layout(ResultsGrid& g, const QString& xTitle) {
    g.clearSpans();
    g.clearContents();
    // Column 0 stays empty and narrow; the "Result" header spans columns 1 to 4.
    g.setColumnCount(5);
    g.setRowCount(kHeaderRows);
    g.setFixedRows(kHeaderRows);
    g.setCellText(0, 1, UiText2(QStringLiteral("Result"), QStringLiteral("结果")));
    g.mergeCells(0, 1, 1, 4);
    g.setCellText(1, 1, UiText(QStringLiteral("sNo"), QStringLiteral("No.")));
    g.setCellText(1, 2, xTitle.isEmpty() ? UiText(QStringLiteral("sWavez"), QStringLiteral("Wavelength(nm)")) : xTitle);
    g.setCellText(1, 3, UiText2(QStringLiteral("Value"), QStringLiteral("数值")));
    g.setCellText(1, kMarkColumn, UiText(QStringLiteral("sPorV"), QStringLiteral("Peak/Valley")));
    g.setColumnWidth(0, 12);
    g.setColumnWidth(1, 50);
    g.setColumnWidth(2, 110);
    g.setColumnWidth(3, 90);
    g.setColumnWidth(4, 80);
}

void TPeakTable::AddRow(ResultsGrid& g, double x, double y, int decimals, bool peak) {
    // The number follows the rows already there; for example, with 3 rows, grid row 5 gets number
    // 4.
    const int n = RowCount(g);
    const int row = kHeaderRows + n;
    g.setRowCount(row + 1);
    g.setCellText(row, 1, QString::number(n + 1));
    // x always gets two decimals, whatever `decimals` is; for example, 254.5 becomes "254.50".
    g.setCellText(row, 2, QString::asprintf("%4.2f", x));
    g.setCellText(row, 3, QString::number(y, 'f', decimals));
    g.setCellText(row, kMarkColumn, peak ? QStringLiteral("P") : QStringLiteral("V"));
    SetMarkShown(g, n, true);
}

// Clamped, so a grid with fewer rows than the header gives 0.
int TPeakTable::RowCount(const ResultsGrid& g) { return std::max(g.rowCount() - kHeaderRows, 0); }

int TPeakTable::SelectedRow(const ResultsGrid& g) {
    const int r = g.currentRow() - kHeaderRows;
    return r >= 0 && r < RowCount(g) ? r : -1;
}

void TPeakTable::SelectRow(ResultsGrid& g, int row) {
    if (row >= 0 && row < RowCount(g)) g.setCurrentCell(kHeaderRows + row, 1);
}

void TPeakTable::SetMarkShown(ResultsGrid& g, int row, bool shown) {
    if (row < 0 || row >= RowCount(g)) return;
    g.setCellFontColor(kHeaderRows + row, kMarkColumn, shown ? QColor(Qt::black) : QColor(Qt::red));
}

QColor TPeakTable::MarkColor(const ResultsGrid& g, int row) {
    // Black or red, as SetMarkShown set it; an invalid colour when the cell has no item, for
    // example for a row out of range.
    const QTableWidgetItem* it = g.item(kHeaderRows + row, kMarkColumn);
    return it ? it->foreground().color() : QColor();
}

}  // namespace absorbix
