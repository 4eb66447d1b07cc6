/*
 * Draws the holder as rounded panels laid out in the grid that Arrangement gives. The widget fixes
 * its size from sizeHint at construction. setChosen replaces the chosen set and schedules a
 * repaint, and paintEvent colours each place by whether it is in that set.
 */
#include "instrument/dialogs/cell_holder_view.h"

#include <QPainter>

#include "kit/language_file.h"

namespace absorbix {

CellHolderView::CellHolderView(int places, int referencePlace, QWidget* parent)
    : QWidget(parent), places_(std::max(places, 0)), reference_(referencePlace) {
    setObjectName(QStringLiteral("pnlHolder"));
    setFixedSize(sizeHint());
}

void CellHolderView::setChosen(const std::set<int>& cells) {
    chosen_ = cells;
    update();
}

QSize CellHolderView::Arrangement(int places) {
    switch (places) {
    case 2:
        return {2, 1};  // columns, rows: two places side by side
    case 4:
        return {2, 2};
    case 8:
        return {4, 2};
    default:
        // Any other size stands in one column. A count of 0 or less still gets one row, so the
        // widget keeps a non-zero size.
        return {1, std::max(places, 1)};
    }
}

QSize CellHolderView::sizeHint() const {
    const QSize a = Arrangement(places_);
    // Each place takes 52 px, plus a 6 px margin on each side. For example, 8 places give 4×2,
    // which is 220×116 px; 6 places give 1×6, which is 64×324 px.
    return {a.width() * 52 + 12, a.height() * 52 + 12};
}

void CellHolderView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QSize a = Arrangement(places_);
    const double w = (width() - 12.0) / a.width();
    const double h = (height() - 12.0) / a.height();
    // Each panel is a square of the smaller cell side, centred in its grid cell, so panels stay
    // square when the widget is stretched.
    const double side = std::min(w, h);
    // Places are numbered from the top left, row by row.
    for (int place = 1; place <= places_; ++place) {
        const int i = place - 1;
        // In one column the row is the index itself; otherwise places fill each row left to right.
        const int col = a.width() == 1 ? 0 : i % a.width();
        const int row = a.width() == 1 ? i : i / a.width();
        // The square is inset 3 px on each side within the margin, so neighbouring panels never
        // touch.
        QRectF r(6 + col * w + (w - side) / 2 + 3, 6 + row * h + (h - side) / 2 + 3, side - 6, side - 6);
        const bool on = chosen_.count(place) > 0;
        p.setPen(QPen(Qt::darkGray, 1));
        p.setBrush(on ? QColor(0, 170, 0) : QColor(20, 20, 20));
        p.drawRoundedRect(r, 4, 4);
        p.setPen(Qt::white);
        p.drawText(r, Qt::AlignCenter, place == reference_ ? ReferencePlaceText() : QString::number(place));
    }
}

}  // namespace absorbix
