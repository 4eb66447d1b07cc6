/*
 * Edits a list of channel colours in a two-column table. The constructor fills one row per given
 * string, read as a colour number, and the Add button appends black rows. Double-clicking a row
 * opens chooser_ when it is set, or else a colour dialog, and colors() reads the rows back as
 * numbers. Each row's colour lives in the colour item's data under kColorRole, and the item's
 * background mirrors it. Numbers pack red in the low byte, green in the next and blue in the
 * third, so pure blue is 16711680.
 */
#include "modes/spectrum/window/form_channel_color.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "kit/dialogs/dialog_names.h"
#include "modes/spectrum/window/spectrum_shared_state.h"

namespace absorbix {

namespace {
constexpr int kColorColumn = 1;
constexpr int kColorRole = Qt::UserRole + 1;
}  // namespace

TFormChannelColor::TFormChannelColor(const QStringList& colors, QWidget* parent) : LanguageDialog(parent) {
    setObjectName(QStringLiteral("FormChannelColor"));
    setWindowTitle(QStringLiteral("Channel Color Settings"));
    auto* layout = new QVBoxLayout(this);
    grid_ = new QTableWidget(0, 2, this);
    grid_->setObjectName(QStringLiteral("ColorGrid"));
    grid_->setHorizontalHeaderLabels({QStringLiteral("Channel"), QStringLiteral("Color")});
    grid_->verticalHeader()->setVisible(false);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grid_);
    for (int i = 0; i < colors.size(); ++i) {
        bool ok = false;
        // A string that does not parse still gets a black row, so the row count matches the number
        // of input strings.
        const long n = colors[i].trimmed().toLong(&ok);
        addRow(ok ? TSpectrumSharedState::FromColorNumber(n) : QColor(Qt::black));
    }
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("Add"), this);
    add->setObjectName(QStringLiteral("btnAdd"));
    // Not auto-default, so pressing Enter in the dialog does not trigger Add.
    add->setAutoDefault(false);
    row->addWidget(add);
    row->addStretch();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    NameOkCancel(buttons);
    row->addWidget(buttons);
    layout->addLayout(row);
    connect(add, &QPushButton::clicked, this, [this] { addRow(Qt::black); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click on any column opens the chooser for that row.
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { chooseColor(r); });
    resize(320, 300);
}

int TFormChannelColor::rowCount() const { return grid_->rowCount(); }

void TFormChannelColor::addRow(const QColor& color) {
    const int r = grid_->rowCount();
    grid_->setRowCount(r + 1);
    // Channel labels count from 0, the row's index.
    grid_->setItem(r, 0, new QTableWidgetItem(QString::number(r)));
    grid_->setItem(r, kColorColumn, new QTableWidgetItem);
    setRowColor(r, color);
}

QColor TFormChannelColor::rowColor(int row) const {
    const QTableWidgetItem* it = grid_->item(row, kColorColumn);
    // A row without a colour item gives an invalid colour.
    return it ? it->data(kColorRole).value<QColor>() : QColor();
}

void TFormChannelColor::setRowColor(int row, const QColor& color) {
    QTableWidgetItem* it = grid_->item(row, kColorColumn);
    // Invalid colours and rows without an item are ignored, leaving the row as it was.
    if (!it || !color.isValid()) return;
    it->setData(kColorRole, color);
    it->setBackground(color);
}

void TFormChannelColor::chooseColor(int row) {
    if (row < 0 || row >= rowCount()) return;
    const QColor current = rowColor(row);
    // chooser_ replaces the modal dialog when it is set; a cancelled dialog returns an invalid
    // colour, which changes nothing.
    const QColor chosen = chooser_ ? chooser_(current) : QColorDialog::getColor(current, this);
    if (chosen.isValid()) setRowColor(row, chosen);
}

long TFormChannelColor::ColorNumber(const QColor& c) {
    // Alpha is dropped: rgb(255, 128, 0) gives 255 + 128 x 256 = 33023.
    return long(c.red()) | (long(c.green()) << 8) | (long(c.blue()) << 16);
}

QStringList TFormChannelColor::colors() const {
    QStringList out;
    for (int r = 0; r < rowCount(); ++r) out << QString::number(ColorNumber(rowColor(r)));
    return out;
}

}  // namespace absorbix
