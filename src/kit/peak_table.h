#pragma once
// The grid of the table page "Peak Picking Data" of a window's pages: a
// narrow first column, two header rows ("Result" across columns 1 to 4,
// then "No.", the x title ("Wavelength(nm)", "Time(s)"), "Value",
// "Peak/Valley") and one row per peak or valley
// found, in the order found. The "Peak/Valley" cell of a row is drawn black
// while its marker is shown and red while it is hidden.

#include <QColor>
#include <QString>

namespace absorbix {

class ResultsGrid;

class TPeakTable {
public:
    static constexpr int kHeaderRows = 2;
    static constexpr int kMarkColumn = 4;

    // Lays the table out afresh, without rows; an empty x title is the
    // wavelength's.
    static void Layout(ResultsGrid& grid, const QString& xTitle = {});
    // Appends a row: number from 1, x with "%4.2f", y with `decimals`
    // decimals, "P" or "V"; its mark cell black.
    static void AddRow(ResultsGrid& grid, double x, double y, int decimals, bool peak);
    static int RowCount(const ResultsGrid& grid);
    // Row (from 0) of the current cell; -1 on a header cell or none.
    static int SelectedRow(const ResultsGrid& grid);
    static void SelectRow(ResultsGrid& grid, int row);
    // Black (shown) or red (hidden) "Peak/Valley" cell.
    static void SetMarkShown(ResultsGrid& grid, int row, bool shown);
    static QColor MarkColor(const ResultsGrid& grid, int row);
};

}  // namespace absorbix
