#pragma once
// A plain table of texts with a selected block, the core side of a window's
// result grid: the grid copies its cells and selection here, and the copy
// command turns the selection into text.

#include <QString>
#include <vector>

namespace absorbix {

struct TableSelection {
    int Top = 0;
    int Left = 0;
    int Bottom = -1;  // inclusive; Bottom < Top means nothing is selected
    int Right = -1;
    bool IsEmpty() const { return Bottom < Top || Right < Left; }
};

class TextTable {
public:
    TextTable() = default;
    TextTable(int rows, int columns) { Resize(rows, columns); }

    void Resize(int rows, int columns);
    int RowCount() const { return rows_; }
    int ColumnCount() const { return columns_; }
    // Cells outside the table read as empty; writes outside are ignored.
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);

    // The selection is kept inside the table.
    void SetSelection(int top, int left, int bottom, int right);
    void SelectAll() { SetSelection(0, 0, rows_ - 1, columns_ - 1); }
    const TableSelection& Selection() const { return selection_; }

private:
    int rows_ = 0;
    int columns_ = 0;
    std::vector<QString> cells_;
    TableSelection selection_;
};

// The selected block as text: cells of a row joined by a tab, every row
// ending with CR LF. Empty for an empty selection.
QString GridSelectionText(const TextTable& table);

}  // namespace absorbix
