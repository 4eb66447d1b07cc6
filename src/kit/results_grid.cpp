/*
 * Extends a table widget with on-demand cells, grey read-only fixed rows and columns, a copy
 * command and Excel export. Every cell setter goes through ensureItem, which grows the table to
 * reach the cell and styles new cells that fall in the fixed region. Fixed rows are also drawn by
 * a second view, frozen_, which shares the grid's model and selection model and sits over the top
 * of the viewport. updateFrozen builds that view once and keeps row heights, column widths and
 * horizontal scrolling in step, and placeFrozen sizes it after resizes and geometry updates. Copy
 * works from both the context menu and the Copy key, each going through toTextTable.
 */
#include "kit/results_grid.h"


#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>

#include "records/file_error.h"
#include "kit/language_file.h"
#include "kit/file_chooser.h"
#include "kit/message_box.h"

namespace absorbix {

namespace {
const QColor kFixedBackground(230, 230, 230);
}

ResultsGrid::ResultsGrid(QWidget* parent) : QTableWidget(parent) { init(); }

ResultsGrid::ResultsGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) { init(); }

void ResultsGrid::init() {
    // Contiguous selection keeps a copy to one block of cells.
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(22);
    setContextMenuPolicy(Qt::CustomContextMenu);
    menu_ = new QMenu(this);
    QAction* copy = menu_->addAction(UiText2(QStringLiteral("Copy"), QStringLiteral("复制")));
    copy->setObjectName(QStringLiteral("actGridCopy"));
    copy->setShortcut(QKeySequence::Copy);
    connect(copy, &QAction::triggered, this, &ResultsGrid::copySelection);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { menu_->popup(viewport()->mapToGlobal(pos)); });
}

void ResultsGrid::styleFixed(QTableWidgetItem* item) const {
    item->setBackground(kFixedBackground);
    // Only editing is turned off; setCellReadOnly can turn it back on for a single cell.
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    item->setTextAlignment(Qt::AlignCenter);
}

QTableWidgetItem* ResultsGrid::ensureItem(int row, int column) {
    // Negative coordinates give null, so every setter silently ignores them.
    if (row < 0 || column < 0) return nullptr;
    // Grows the table instead of failing: on a 3 x 3 grid, ensureItem(10, 2) makes 11 rows.
    if (row >= rowCount()) setRowCount(row + 1);
    if (column >= columnCount()) setColumnCount(column + 1);
    QTableWidgetItem* it = item(row, column);
    if (!it) {
        it = new QTableWidgetItem;
        // Only new items are styled here; existing ones keep their look until setFixedRows or
        // setFixedColumns restyles them.
        if (isFixed(row, column)) styleFixed(it);
        setItem(row, column, it);
    }
    return it;
}

void ResultsGrid::setFixedRows(int count) {
    // Negative counts act as 0; rows beyond the current count are styled later, when ensureItem
    // creates them.
    fixedRows_ = std::max(count, 0);
    for (int r = 0; r < std::min(fixedRows_, rowCount()); ++r)
        for (int c = 0; c < columnCount(); ++c) styleFixed(ensureItem(r, c));
    updateFrozen();
}

// The header rows are drawn a second time by a view laid over the top of
// the grid that shows only them and follows the grid's columns and
// horizontal scrolling, so they stay in sight while the rows scroll.
void ResultsGrid::updateFrozen() {
    // The overlay is hidden but kept, so setting fixed rows again reuses it along with its
    // connections.
    if (fixedRows_ == 0) {
        if (frozen_) frozen_->hide();
        return;
    }
    if (!frozen_) {
        frozen_ = new QTableView(this);
        frozen_->setObjectName(QStringLiteral("headerRows"));
        // Sharing the model and selection model makes text and selection in the header rows match
        // the grid's.
        frozen_->setModel(model());
        frozen_->setSelectionModel(selectionModel());
        frozen_->setFocusPolicy(Qt::NoFocus);
        frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        frozen_->setSelectionMode(selectionMode());
        frozen_->horizontalHeader()->hide();
        frozen_->verticalHeader()->hide();
        frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setHorizontalScrollMode(horizontalScrollMode());
        frozen_->setFrameShape(QFrame::NoFrame);
        frozen_->setStyleSheet(QStringLiteral("QTableView { border-bottom: 1px solid #a0a0a0; }"));
        frozen_->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(frozen_, &QWidget::customContextMenuRequested, this,
                [this](const QPoint& pos) { menu_->popup(frozen_->viewport()->mapToGlobal(pos)); });
        connect(horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int col, int, int size) { frozen_->setColumnWidth(col, size); });
        connect(verticalHeader(), &QHeaderView::sectionResized, this, [this](int row, int, int size) {
            frozen_->setRowHeight(row, size);
            placeFrozen();
        });
        // The overlay has no scrollbars of its own and follows the grid's horizontal value.
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, frozen_->horizontalScrollBar(), &QScrollBar::setValue);
        connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
            // Rows inserted later show in the overlay only if they fall within the fixed rows. An
            // insertion inside the header also redoes widths and heights.
            for (int r = first; r <= last; ++r) frozen_->setRowHidden(r, r >= fixedRows_);
            if (first < fixedRows_) updateFrozen();
        });
        connect(model(), &QAbstractItemModel::columnsInserted, this, [this] { updateFrozen(); });
        // Puts the viewport beneath the overlay, so the overlay paints over the top rows.
        viewport()->stackUnder(frozen_);
    }
    // Each call copies every current column width and hides each overlay row at or past
    // fixedRows_.
    for (int c = 0; c < columnCount(); ++c) frozen_->setColumnWidth(c, columnWidth(c));
    for (int r = 0; r < rowCount(); ++r) {
        frozen_->setRowHidden(r, r >= fixedRows_);
        if (r < fixedRows_) frozen_->setRowHeight(r, rowHeight(r));
    }
    frozen_->show();
    placeFrozen();
}

void ResultsGrid::placeFrozen() {
    if (!frozen_) return;
    int height = 0;
    // The height is the sum of the fixed rows present; for example, two rows of 22 pixels give 44.
    for (int r = 0; r < std::min(fixedRows_, rowCount()); ++r) height += rowHeight(r);
    const QRect vp = viewport()->geometry();
    frozen_->setGeometry(vp.x(), vp.y(), vp.width(), height);
    frozen_->horizontalScrollBar()->setValue(horizontalScrollBar()->value());
}

void ResultsGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    placeFrozen();
}

void ResultsGrid::updateGeometries() {
    // Geometry updates can move the viewport, for example when a scrollbar appears, so the overlay
    // is placed again.
    QTableWidget::updateGeometries();
    placeFrozen();
}

void ResultsGrid::setFixedColumns(int count) {
    fixedColumns_ = std::max(count, 0);
    // Unlike setFixedRows, this styles the fixed columns of every existing row and needs no
    // overlay.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < std::min(fixedColumns_, columnCount()); ++c) styleFixed(ensureItem(r, c));
}

void ResultsGrid::setCellText(int row, int column, const QString& text) {
    if (auto* it = ensureItem(row, column)) it->setText(text);
}

QString ResultsGrid::cellText(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    return it ? it->text() : QString();
}

void ResultsGrid::mergeCells(int row, int column, int rowSpan, int columnSpan) {
    // The far corner is created first, so the table has grown to cover the whole span.
    ensureItem(row + rowSpan - 1, column + columnSpan - 1);
    ensureItem(row, column);
    setSpan(row, column, rowSpan, columnSpan);
    // The overlay shows the span only when the merge starts in a fixed row and the overlay exists.
    if (frozen_ && row < fixedRows_) frozen_->setSpan(row, column, rowSpan, columnSpan);
}

void ResultsGrid::setCellColor(int row, int column, const QColor& background) {
    if (auto* it = ensureItem(row, column)) it->setBackground(background);
}

void ResultsGrid::setCellFontColor(int row, int column, const QColor& color) {
    if (auto* it = ensureItem(row, column)) it->setForeground(color);
}

void ResultsGrid::setCellAlignment(int row, int column, Qt::Alignment alignment) {
    if (auto* it = ensureItem(row, column)) it->setTextAlignment(alignment);
}

void ResultsGrid::setCellReadOnly(int row, int column, bool readOnly) {
    if (auto* it = ensureItem(row, column))
        it->setFlags(readOnly ? it->flags() & ~Qt::ItemIsEditable : it->flags() | Qt::ItemIsEditable);
}

bool ResultsGrid::cellReadOnly(int row, int column) const {
    const QTableWidgetItem* it = item(row, column);
    // A cell without an item reports read-only only when isFixed holds for it.
    return it ? !(it->flags() & Qt::ItemIsEditable) : isFixed(row, column);
}

TextTable ResultsGrid::toTextTable() const {
    TextTable t(rowCount(), columnCount());
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < columnCount(); ++c) t.SetCell(r, c, cellText(r, c));
    const auto ranges = selectedRanges();
    if (!ranges.isEmpty()) {
        // The selection is reduced to one bounding box: ranges of rows 1-2 by columns 1-2 and rows
        // 4-5 by columns 0-1 give rows 1-5 by columns 0-2.
        int top = ranges[0].topRow(), left = ranges[0].leftColumn();
        int bottom = ranges[0].bottomRow(), right = ranges[0].rightColumn();
        for (const auto& r : ranges) {
            top = std::min(top, r.topRow());
            left = std::min(left, r.leftColumn());
            bottom = std::max(bottom, r.bottomRow());
            right = std::max(right, r.rightColumn());
        }
        t.SetSelection(top, left, bottom, right);
    }
    return t;
}

QString ResultsGrid::selectionText() const { return GridSelectionText(toTextTable()); }

void ResultsGrid::copySelection() const { QApplication::clipboard()->setText(selectionText()); }

void ResultsGrid::keyPressEvent(QKeyEvent* event) {
    // Handled here as well as through the menu shortcut, and the key is not passed on.
    if (event->matches(QKeySequence::Copy)) {
        copySelection();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

TRowDatas ResultsGrid::rowDatas(int firstRow, int lastRow, int firstColumn) const {
    TRowDatas rows;
    // lastRow -1 means to the end, and larger values are clamped. Each row runs from firstColumn
    // to the last column, with empty text for cells that have no item.
    const int last = lastRow < 0 ? rowCount() - 1 : std::min(lastRow, rowCount() - 1);
    for (int r = std::max(firstRow, 0); r <= last; ++r) {
        TColDatas row;
        for (int c = std::max(firstColumn, 0); c < columnCount(); ++c) row.push_back(cellText(r, c));
        rows.push_back(std::move(row));
    }
    return rows;
}

QString ResultsGrid::XlsFileName(const QString& fileName) {
    const QFileInfo fi(fileName);
    // Only the last extension is replaced ("run.2024.txt" -> "run.2024.xls").
    const QString name = fi.suffix().isEmpty() ? fi.fileName() : fi.fileName().left(fi.fileName().size() - fi.suffix().size() - 1);
    // The directory is kept, and a name without an extension just gains ".xls".
    return fi.dir().filePath(name + QStringLiteral(".xls"));
}

bool ResultsGrid::ExportRowsTo(QWidget* parent, const TRowDatas& rows, const QString& fileName, ExcelCells cells) {
    try {
        ExportToExcel(rows, XlsFileName(fileName), cells);
    } catch (const FileError& e) {
        ErrorBox(parent, e.message());
        return false;
    }
    InformationBox(parent, UiText(QStringLiteral("M5"), QStringLiteral("Export finish!")));
    return true;
}

bool ResultsGrid::ExportRows(QWidget* parent, const TRowDatas& rows) {
    const QString name = ChooseSaveFile(parent, QString(), QStringLiteral("Excel files (*.xls)"));
    // An empty name means the chooser was cancelled, so this returns false without any message.
    if (name.isEmpty()) return false;
    return ExportRowsTo(parent, rows, name);
}

}  // namespace absorbix
