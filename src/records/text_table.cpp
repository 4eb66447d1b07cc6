/*
 * Keeps the cells row-major in one vector of rows times columns, with a selection that
 * SetSelection keeps inside the table. Resize calls SetSelection again, so the selection shrinks
 * with the table. GridSelectionText walks the selected block through Cell.
 */
#include "records/text_table.h"

#include <algorithm>

namespace absorbix {

void TextTable::Resize(int rows, int columns) {
    rows = std::max(rows, 0);
    columns = std::max(columns, 0);
    // Growing or shrinking moves the overlapping block into a new vector: 2x3 resized to 3x2 keeps
    // the 2x2 top-left cells, read with the old column count and placed with the new one.
    std::vector<QString> cells(static_cast<size_t>(rows) * static_cast<size_t>(columns));
    for (int r = 0; r < std::min(rows, rows_); ++r)
        for (int c = 0; c < std::min(columns, columns_); ++c)
            cells[static_cast<size_t>(r) * columns + c] = std::move(cells_[static_cast<size_t>(r) * columns_ + c]);
    cells_.swap(cells);
    rows_ = rows;
    columns_ = columns;
    // Clamps the old selection into the new size; a table with no rows gives Bottom -1, an empty
    // selection.
    SetSelection(selection_.Top, selection_.Left, selection_.Bottom, selection_.Right);
}

QString TextTable::Cell(int row, int column) const {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return {};
    return cells_[static_cast<size_t>(row) * columns_ + column];
}

void TextTable::SetCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rows_ || column < 0 || column >= columns_) return;
    cells_[static_cast<size_t>(row) * columns_ + column] = text;
}

void TextTable::SetSelection(int top, int left, int bottom, int right) {
    // Swapped corners are put in order first, so a selection dragged up or left still covers the
    // same block.
    if (top > bottom) std::swap(top, bottom);
    if (left > right) std::swap(left, right);
    selection_.Top = std::max(top, 0);
    selection_.Left = std::max(left, 0);
    // Clamping to rows_ - 1 and columns_ - 1 can leave Bottom below Top, which IsEmpty reports as
    // no selection.
    selection_.Bottom = std::min(bottom, rows_ - 1);
    selection_.Right = std::min(right, columns_ - 1);
}

QString GridSelectionText(const TextTable& table) {
    const TableSelection& s = table.Selection();
    if (s.IsEmpty()) return {};
    QString out;
    for (int r = s.Top; r <= s.Bottom; ++r) {
        for (int c = s.Left; c <= s.Right; ++c) {
            if (c > s.Left) out += QLatin1Char('\t');
            out += table.Cell(r, c);
        }
        // Each row, the last included, ends with CR LF.
        out += QStringLiteral("\r\n");
    }
    return out;
}

}  // namespace absorbix
