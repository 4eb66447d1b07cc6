#pragma once
// The result table of the mode windows: a grid with header rows at the top
// (grey, read-only, cells may be merged, kept in view while the rows below
// scroll), per-cell colours and read-only
// state, "Copy" of the selected block as tab-separated text (CR LF after
// every row), and "Export..." to a spreadsheet file.

#include <QColor>
#include <QString>
#include <QTableWidget>

#include "records/excel_export.h"
#include "records/text_table.h"

class QMenu;
class QTableView;

namespace absorbix {

class ResultsGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit ResultsGrid(QWidget* parent = nullptr);
    ResultsGrid(int rows, int columns, QWidget* parent = nullptr);

    // Header rows: the first `count` rows, grey and read-only.
    void setFixedRows(int count);
    int fixedRows() const { return fixedRows_; }
    // Header columns (e.g. the index column), grey and read-only.
    void setFixedColumns(int count);
    int fixedColumns() const { return fixedColumns_; }

    // Cell texts; cells are created on demand. Reading a missing cell gives "".
    void setCellText(int row, int column, const QString& text);
    QString cellText(int row, int column) const;
    // Merges a block of cells (header cells spanning columns or rows).
    void mergeCells(int row, int column, int rowSpan, int columnSpan);
    void setCellColor(int row, int column, const QColor& background);
    void setCellFontColor(int row, int column, const QColor& color);
    void setCellAlignment(int row, int column, Qt::Alignment alignment);
    void setCellReadOnly(int row, int column, bool readOnly);
    bool cellReadOnly(int row, int column) const;

    // The cells and the selected block (its bounding rectangle) as a table.
    TextTable toTextTable() const;
    // The selected block as text: tab between cells, CR LF after each row.
    QString selectionText() const;
    // Puts selectionText() on the clipboard ("Copy").
    void copySelection() const;

    // Rows for the spreadsheet: rows first..last (-1 = to the end), columns
    // from `firstColumn` on, one array row per grid row.
    TRowDatas rowDatas(int firstRow = 0, int lastRow = -1, int firstColumn = 0) const;

    // "Export...": asks for a file name ("Excel files (*.xls)"), makes the
    // extension ".xls", writes `rows`; an error box on failure, else
    // "Export finish!". Returns true when written.
    static bool ExportRows(QWidget* parent, const TRowDatas& rows);
    // The same without the file dialog (the name's extension is still made
    // ".xls").
    static bool ExportRowsTo(QWidget* parent, const TRowDatas& rows, const QString& fileName,
                             ExcelCells cells = ExcelCells::Texts);
    // The file name with its extension replaced by ".xls".
    static QString XlsFileName(const QString& fileName);

    // The context menu ("Copy"; windows may add entries).
    QMenu* contextMenu() const { return menu_; }
    // The view that keeps the header rows in place (null without them).
    QTableView* headerRowsView() const { return frozen_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

private:
    void init();
    void updateFrozen();
    void placeFrozen();
    QTableWidgetItem* ensureItem(int row, int column);
    void styleFixed(QTableWidgetItem* item) const;
    bool isFixed(int row, int column) const { return row < fixedRows_ || column < fixedColumns_; }

    int fixedRows_ = 0;
    int fixedColumns_ = 0;
    QMenu* menu_ = nullptr;
    QTableView* frozen_ = nullptr;
};

}  // namespace absorbix
