/*
 * Draws a peak or valley text only in the box the layout last gave it, and draws nothing while the
 * layout has found no room. The label's position stays the data point, and draw compares that
 * point with the box to decide whether a tie line is needed.
 */
#include "kit/plot_label.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace absorbix {

TPlotLabel::TPlotLabel(QCustomPlot* plot, double x, double y, const QString& text, bool above)
    : QCPItemText(plot), above_(above) {
    position->setType(QCPItemPosition::ptPlotCoords);
    position->setCoords(x, y);
    // Places the text above or below the point; draw itself uses only placedRect_.
    setPositionAlignment(Qt::AlignHCenter | (above ? Qt::AlignBottom : Qt::AlignTop));
    setText(text);
}

void TPlotLabel::setPlacement(const QRectF& rect, bool placed) {
    placedRect_ = rect;
    placed_ = placed;
}

QSizeF TPlotLabel::textSize() const {
    const QFontMetricsF metrics(font());
    // TextDontClip with an empty rectangle measures the whole text.
    return metrics.boundingRect(QRectF(), Qt::TextDontClip | Qt::AlignCenter, text()).size();
}

void TPlotLabel::draw(QCPPainter* painter) {
    if (!placed_) return;
    painter->setFont(font());
    painter->setPen(QPen(color()));
    painter->drawText(placedRect_, Qt::TextDontClip | Qt::AlignCenter, text());
    // A text moved away from its point is tied to it by a thin line.
    const QPointF point = position->pixelPosition();
    const double edge = above_ ? placedRect_.bottom() : placedRect_.top();
    // Moved means the point lies more than half the box's width from its centre, or the near edge
    // lies more than half the box's height from the point; for a 40 by 12 box, that is once the
    // edge is over 6 pixels away.
    const bool moved = std::abs(point.x() - placedRect_.center().x()) > placedRect_.width() / 2 ||
                       std::abs(edge - point.y()) > placedRect_.height() / 2;
    if (moved) {
        QColor line = color();
        line.setAlpha(110);
        painter->setPen(QPen(line, 0));
        // The line meets the near edge at the point's x, clamped into the box's width.
        const double x = std::clamp(point.x(), placedRect_.left(), placedRect_.right());
        painter->drawLine(point, QPointF(x, edge));
    }
}

}  // namespace absorbix
