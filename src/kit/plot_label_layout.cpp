#include "kit/plot_label_layout.h"

#include <algorithm>

namespace absorbix {

namespace {

// Moves a box inside the area; a box larger than the area keeps its top
// left corner at the area's.
QRectF Inside(QRectF box, const QRectF& area) {
    box.moveLeft(std::max(area.left(), std::min(box.left(), area.right() - box.width())));
    box.moveTop(std::max(area.top(), std::min(box.top(), area.bottom() - box.height())));
    return box;
}

bool Contains(const QRectF& area, const QRectF& box) {
    constexpr double kSlack = 0.5;  // rounding of pixel positions
    return box.left() >= area.left() - kSlack && box.right() <= area.right() + kSlack &&
           box.top() >= area.top() - kSlack && box.bottom() <= area.bottom() + kSlack;
}

bool Free(const QRectF& box, const std::vector<QRectF>& taken) {
    const QRectF padded = box.adjusted(-kLabelGap / 2, -kLabelGap / 2, kLabelGap / 2, kLabelGap / 2);
    return std::none_of(taken.begin(), taken.end(), [&](const QRectF& t) { return padded.intersects(t); });
}

}  // namespace

std::vector<std::optional<QRectF>> LayOutPointLabels(const std::vector<PointLabelRequest>& labels,
                                                      const QRectF& area) {
    std::vector<std::optional<QRectF>> placed(labels.size());
    std::vector<QRectF> taken;
    for (size_t i = 0; i < labels.size(); ++i) {
        const PointLabelRequest& l = labels[i];
        // A point out of view (a zoomed plot) shows no text.
        if (!area.contains(l.anchor)) continue;
        if (l.size.width() > area.width() || l.size.height() > area.height()) continue;
        const double top = l.above ? l.anchor.y() - kLabelGap - l.size.height() : l.anchor.y() + kLabelGap;
        const QRectF preferred(l.anchor.x() - l.size.width() / 2, top, l.size.width(), l.size.height());
        const double away = (l.above ? -1 : 1) * (l.size.height() + kLabelGap);
        for (int shift = 0; shift <= kLabelMaxShift; ++shift) {
            const QRectF raw = preferred.translated(0, shift * away);
            // Moved away from its point, a text must still fit as it is; at
            // its own place it is pushed inside the frame.
            if (shift > 0 && (raw.top() < area.top() || raw.bottom() > area.bottom())) break;
            const QRectF box = Inside(raw, area);
            if (!Free(box, taken)) continue;
            placed[i] = box;
            taken.push_back(box);
            break;
        }
    }
    return placed;
}

QRectF PlaceReadout(const QPointF& anchor, const QSizeF& size, const QRectF& area, double offset) {
    const double w = size.width(), h = size.height();
    const QRectF sides[] = {
        {anchor.x() + offset, anchor.y() - offset - h, w, h},      // right, above
        {anchor.x() - offset - w, anchor.y() - offset - h, w, h},  // left, above
        {anchor.x() + offset, anchor.y() + offset, w, h},          // right, below
        {anchor.x() - offset - w, anchor.y() + offset, w, h},      // left, below
    };
    for (const QRectF& box : sides)
        if (Contains(area, box)) return box;
    return Inside(sides[0], area);
}

}  // namespace absorbix
