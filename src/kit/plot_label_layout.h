#pragma once
// Where the texts tied to points of a plot go, in pixels: each text stands
// above its point (a peak) or below it (a valley), inside the plot area and
// clear of the texts placed before it. A text whose place is taken moves
// further away from its point, a line of text at a time; one that finds no
// free place inside the area is left out, and so is one whose point lies
// outside the area.
//
// Also where a cursor readout goes: beside the cursor, on the first side
// where it fits inside the area.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <vector>

namespace absorbix {

struct PointLabelRequest {
    QPointF anchor;  // the point, in pixels
    QSizeF size;     // the text's box
    bool above = true;
};

// Gap between a point and its text, and between two texts (pixels).
constexpr double kLabelGap = 2.0;
// How many lines of text a label may move away from its point.
constexpr int kLabelMaxShift = 3;

// The boxes of the labels in the order given (the first has the first claim
// on its place); no box for a label left out.
std::vector<std::optional<QRectF>> LayOutPointLabels(const std::vector<PointLabelRequest>& labels,
                                                      const QRectF& area);

// The box of a readout of `size` beside `anchor`, `offset` pixels away
// diagonally: right and above when it fits, else left, else below; pushed
// inside the area when no side fits.
QRectF PlaceReadout(const QPointF& anchor, const QSizeF& size, const QRectF& area, double offset);

}  // namespace absorbix
