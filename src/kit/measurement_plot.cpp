/*
 * Holds numbered channels as QCustomPlot graphs, streams points into them with queued replots, and
 * keeps a crosshair data cursor with a text readout on channel 0. Each layout pass during a replot
 * calls layOutTexts through afterLayout. That call places every visible TPlotLabel with
 * LayOutPointLabels and moves the readout with PlaceReadout, both inside the axis rect. Cursor
 * state is cursorIndex_ together with the tracer's visibility: setCursorVisible must show the
 * tracer before setCursorIndex does anything, and placeCursor emits cursorMoved. A left press near
 * the cursor turns mouse moves into cursor steps instead of panning, and image and printImage
 * render the plot to pixmaps.
 */
#include "kit/measurement_plot.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "kit/plot_label.h"
#include "kit/plot_label_layout.h"

namespace absorbix {

TMeasurementPlot::TMeasurementPlot(QWidget* parent) : QCustomPlot(parent) {
    setBackground(Qt::white);
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Large spectra: draw what each pixel column needs, not every point.
    setPlottingHints(QCP::phCacheLabels | QCP::phFastPolylines);
    setNoAntialiasingOnDrag(true);
    for (QCPAxis* a : {xAxis, yAxis}) {
        a->setBasePen(QPen(Qt::black));
        a->setTickPen(QPen(Qt::black));
        a->setSubTickPen(QPen(Qt::black));
        a->setLabelColor(Qt::black);
        a->setTickLabelColor(Qt::black);
    }
    legend->setVisible(false);
    selectionRect()->setPen(QPen(Qt::darkGray, 1, Qt::DashLine));

    // The tracer and its readout live on the overlay layer, which printImage hides so that printed
    // pictures leave them out.
    cursor_ = new QCPItemTracer(this);
    cursor_->setStyle(QCPItemTracer::tsCrosshair);
    cursor_->setPen(QPen(Qt::blue));
    // Without interpolation the crosshair sits on a data point of the graph rather than between
    // points.
    cursor_->setInterpolating(false);
    cursor_->setVisible(false);
    cursor_->setLayer(QStringLiteral("overlay"));
    cursorLabel_ = new QCPItemText(this);
    cursorLabel_->setColor(Qt::blue);
    cursorLabel_->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // The readout is anchored to the tracer at an offset of 6 pixels right and 6 up; layOutTexts
    // later replaces both the alignment and the offset.
    cursorLabel_->position->setParentAnchor(cursor_->position);
    cursorLabel_->position->setType(QCPItemPosition::ptAbsolute);
    cursorLabel_->position->setCoords(6, -6);
    cursorLabel_->setVisible(false);
    cursorLabel_->setLayer(QStringLiteral("overlay"));
    // afterLayout fires after the axis rect has its size, so label and readout positions are
    // computed in the pixels of that replot.
    connect(this, &QCustomPlot::afterLayout, this, &TMeasurementPlot::layOutTexts);
}

int TMeasurementPlot::addChannel(const QString& title, const QColor& color, int markerSize) {
    QCPGraph* g = addGraph();
    g->setName(title);
    g->setPen(QPen(color));
    // Adaptive sampling thins dense data per pixel column, together with phFastPolylines above.
    g->setAdaptiveSampling(true);
    if (markerSize > 0) g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, color, markerSize));
    // Graphs are appended, so the new channel's index is the last one, e.g. 1 when one channel
    // already exists.
    return graphCount() - 1;
}

int TMeasurementPlot::addMarkerChannel(const QString& title, const QColor& color, int markerSize) {
    QCPGraph* g = addGraph();
    g->setName(title);
    g->setLineStyle(QCPGraph::lsNone);
    g->setPen(QPen(color));
    g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, color, markerSize));
    return graphCount() - 1;
}

void TMeasurementPlot::removeChannelsFrom(int first) {
    while (graphCount() > std::max(first, 0)) removeGraph(graphCount() - 1);
    // If the tracer is left with no graph, the cursor and readout are hidden too.
    if (cursor_->graph() == nullptr) cursor_->setVisible(false), cursorLabel_->setVisible(false);
    replot(rpQueuedReplot);
}

void TMeasurementPlot::addPoint(int index, double x, double y, bool trackY) {
    QCPGraph* g = channel(index);
    if (!g) return;
    g->addData(x, y);  // appended in place when x is not below the last key
    // A non-finite y is skipped, since NaN or infinity would make the range comparisons and the
    // margin meaningless.
    if (trackY && std::isfinite(y)) {
        const QCPRange r = yAxis->range();
        if (y < r.lower || y > r.upper) {
            const double lo = std::min(r.lower, y), hi = std::max(r.upper, y);
            // Only the side that was exceeded gets the 5% margin; range [0, 10] and y = 12 give lo
            // 0, hi 12, margin 0.6 and range [0, 12.6].
            const double margin = (hi - lo) * 0.05;
            yAxis->setRange(y < r.lower ? lo - margin : lo, y > r.upper ? hi + margin : hi);
        }
    }
    // A queued replot lets many addPoint calls in one event loop turn share one repaint.
    replot(rpQueuedReplot);
}

void TMeasurementPlot::clearChannel(int index) {
    if (QCPGraph* g = channel(index)) g->data()->clear();
    // The cursor indexes channel 0, so clearing that channel hides it and resets cursorIndex_.
    if (index == 0) setCursorVisible(false);
    replot(rpQueuedReplot);
}

int TMeasurementPlot::pointCount(int index) const {
    const QCPGraph* g = channel(index);
    return g ? g->dataCount() : 0;
}

void TMeasurementPlot::setXAxis(double minimum, double span, const QString& title) {
    xAxis->setRange(minimum, minimum + span);
    xAxis->setLabel(title);
    replot(rpQueuedReplot);
}

void TMeasurementPlot::setYAxis(double minimum, double span, const QString& title) {
    yAxis->setRange(minimum, minimum + span);
    yAxis->setLabel(title);
    replot(rpQueuedReplot);
}

void TMeasurementPlot::zoomIn() {
    // Scaling by 0.5 about the centre halves each range, e.g. [0, 10] becomes [2.5, 7.5]; zoomOut
    // doubles it the same way.
    xAxis->scaleRange(0.5, xAxis->range().center());
    yAxis->scaleRange(0.5, yAxis->range().center());
    replot(rpQueuedReplot);
}

void TMeasurementPlot::zoomOut() {
    xAxis->scaleRange(2.0, xAxis->range().center());
    yAxis->scaleRange(2.0, yAxis->range().center());
    replot(rpQueuedReplot);
}

void TMeasurementPlot::autosize() {
    bool any = false;
    // Only visible channels with data count; with none the axes are left as they are.
    for (int i = 0; i < graphCount(); ++i) any |= graph(i)->visible() && graph(i)->dataCount() > 0;
    if (!any) return;
    rescaleAxes(true);
    // A flat spectrum gives an empty y range; open it a little.
    if (yAxis->range().size() <= 0) yAxis->setRange(yAxis->range().lower - 0.5, yAxis->range().upper + 0.5);
    // A single point gives a zero-width x range; key 400 becomes [399.5, 400.5].
    if (xAxis->range().size() <= 0) xAxis->setRange(xAxis->range().lower - 0.5, xAxis->range().upper + 0.5);
    // rescaleAxes fits the data tightly, so the labels of the extreme points would touch the frame
    // without this step.
    makeRoomForLabels();
    replot(rpQueuedReplot);
}

void TMeasurementPlot::setSelectMode(bool on) {
    selectMode_ = on;
    // With srmZoom a drag draws a zoom rectangle instead of panning; srmNone gives the drag back
    // to range dragging.
    setSelectionRectMode(on ? QCP::srmZoom : QCP::srmNone);
}

// ------------------------------------------------------------------ cursor

bool TMeasurementPlot::cursorVisible() const { return cursor_->visible(); }

void TMeasurementPlot::setCursorVisible(bool on) {
    QCPGraph* g = channel(0);
    // Hiding resets cursorIndex_ to -1, which makes cursorReadout and cursorStatusText return
    // empty strings.
    if (!on || !g || g->dataCount() == 0) {
        cursor_->setVisible(false);
        cursorLabel_->setVisible(false);
        cursorIndex_ = -1;
        replot(rpQueuedReplot);
        return;
    }
    cursor_->setGraph(g);
    cursor_->setVisible(true);
    cursorLabel_->setVisible(true);
    // The cursor starts on the middle point, e.g. index 4 of 9 points.
    setCursorIndex(g->dataCount() / 2);
}

void TMeasurementPlot::setCursorIndex(int index) {
    QCPGraph* g = channel(0);
    if (!g || g->dataCount() == 0 || !cursor_->visible()) return;
    // The index is clamped to the data, so moveCursor past either end stays on the first or last
    // point; the visibility check means a hidden cursor never moves.
    cursorIndex_ = std::clamp(index, 0, g->dataCount() - 1);
    placeCursor();
}

void TMeasurementPlot::setXQuantity(const XQuantity& q) {
    xQuantity_ = q;
    xAxis->setLabel(q.title);
}

QString TMeasurementPlot::xText(double x) const {
    // A format callback wins over decimals; with decimals 2, the value 532.1 is written as 532.10.
    return xQuantity_.format ? xQuantity_.format(x) : QString::number(x, 'f', xQuantity_.decimals);
}

QString TMeasurementPlot::yText(double y) const {
    // A negative yDecimals_ uses the 'g' format, which writes six significant digits.
    return yDecimals_ >= 0 ? QString::number(y, 'f', yDecimals_) : QString::number(y, 'g');
}

QString TMeasurementPlot::cursorReadout() const {
    const QCPGraph* g = channel(0);
    if (!cursor_->visible() || !g || cursorIndex_ < 0 || cursorIndex_ >= g->dataCount()) return {};
    const auto it = g->data()->at(cursorIndex_);
    return xText(it->key) + ", " + yText(it->value);
}

QString TMeasurementPlot::cursorStatusText() const {
    const QCPGraph* g = channel(0);
    if (!cursor_->visible() || !g || cursorIndex_ < 0 || cursorIndex_ >= g->dataCount()) return {};
    const auto it = g->data()->at(cursorIndex_);
    // An empty axis title leaves the value without a "title: " prefix.
    const auto named = [](const QString& title, const QString& value) {
        return title.isEmpty() ? value : title + QStringLiteral(": ") + value;
    };
    return named(xAxis->label(), xText(it->key)) + QStringLiteral("   ") + named(yAxis->label(), yText(it->value));
}

void TMeasurementPlot::placeCursor() {
    QCPGraph* g = channel(0);
    // The caller must have checked that channel 0 exists and that cursorIndex_ is inside its data.
    const auto it = g->data()->at(cursorIndex_);
    cursor_->setGraphKey(it->key);
    cursorLabel_->setText(cursorReadout());
    replot(rpQueuedReplot);
    // The signal follows the queued replot, so listeners that read cursorStatusText already see
    // the new point.
    emit cursorMoved(cursorIndex_, it->key, it->value);
}

// ------------------------------------------------------------------ labels

TPlotLabel* TMeasurementPlot::addPointLabel(double x, double y, const QString& text, bool above) {
    return new TPlotLabel(this, x, y, text, above);
}

void TMeasurementPlot::layOutTexts() {
    // The layout works in pixels of the axis rect, the area inside the axes.
    const QRectF area = axisRect()->rect();
    // Labels of the most extreme points first: they keep their places.
    std::vector<TPlotLabel*> labels;
    for (int i = 0; i < itemCount(); ++i)
        if (auto* l = dynamic_cast<TPlotLabel*>(item(i))) {
            // Every label is reset to an empty placement, hidden ones included, so a label that
            // gets no box below keeps none.
            l->setPlacement({}, false);
            if (l->visible()) labels.push_back(l);
        }
    std::vector<std::pair<TPlotLabel*, QPointF>> anchored;
    for (TPlotLabel* l : labels) anchored.emplace_back(l, l->position->pixelPosition());
    // Labels above their points come first, ordered by ascending pixel y (the topmost on screen
    // first); labels below follow by descending pixel y. The stable sort keeps item order among
    // ties.
    std::stable_sort(anchored.begin(), anchored.end(), [](const auto& a, const auto& b) {
        if (a.first->above() != b.first->above()) return a.first->above();
        return a.first->above() ? a.second.y() < b.second.y() : a.second.y() > b.second.y();
    });
    std::vector<PointLabelRequest> requests;
    for (const auto& [l, at] : anchored) requests.push_back({at, l->textSize(), l->above()});
    // The returned boxes line up with the requests by index; an empty entry means no free place
    // was found, and that label stays unplaced.
    const auto boxes = LayOutPointLabels(requests, area);
    for (size_t i = 0; i < anchored.size(); ++i)
        if (boxes[i]) anchored[i].first->setPlacement(*boxes[i], true);

    // The readout goes to the side of the cursor where it fits.
    if (cursorLabel_->visible()) {
        constexpr double kOffset = 6;
        // The tracer is updated first because the layout may have moved the graph's pixels since
        // the tracer's position was last computed.
        cursor_->updatePosition();
        const QPointF at = cursor_->position->pixelPosition();
        const QFontMetricsF metrics(cursorLabel_->font());
        const QMargins pad = cursorLabel_->padding();
        // The text's bounding size plus the label's padding gives the box that PlaceReadout must
        // fit into the area.
        const QSizeF size = metrics.boundingRect(QRectF(), Qt::TextDontClip, cursorLabel_->text()).size() +
                            QSizeF(pad.left() + pad.right(), pad.top() + pad.bottom());
        const QRectF box = PlaceReadout(at, size, area, kOffset);
        // With top-left alignment the coordinates become the offset from the tracer's pixel to the
        // box's top-left corner.
        cursorLabel_->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        cursorLabel_->position->setCoords(box.left() - at.x(), box.top() - at.y());
    }
}

void TMeasurementPlot::makeRoomForLabels() {
    // Pixels a label needs between its point and the frame; before the
    // first layout the plot's height is not known yet and a usual one is
    // taken.
    double above = 0, below = 0;
    // highest and lowest hold the plot-coordinate y of the extreme labelled points, one for each
    // side.
    double highest = -HUGE_VAL, lowest = HUGE_VAL;
    for (int i = 0; i < itemCount(); ++i) {
        const auto* l = dynamic_cast<const TPlotLabel*>(item(i));
        if (!l || !l->visible()) continue;
        const double y = l->position->coords().y();
        if (!std::isfinite(y)) continue;
        const double need = l->textSize().height() + 2 * kLabelGap;
        // Using >= and <= lets labels on equal extreme points combine their needs through max.
        if (l->above() && y >= highest) highest = y, above = std::max(above, need);
        if (!l->above() && y <= lowest) lowest = y, below = std::max(below, need);
    }
    // An axis rect of 50 pixels or less is treated as not laid out yet, and 300 pixels are assumed
    // instead.
    const double height = axisRect()->height() > 50 ? axisRect()->height() : 300.0;
    QCPRange r = yAxis->range();
    // The upper end u that leaves `above` pixels over the highest point:
    // (u - highest) / (u - lower) = above / height.
    if (above > 0 && above < height) {
        const double k = above / height;
        // Range [0, 1], highest 1, above 30 and height 300 give k 0.1 and upper 1/0.9 ≈ 1.111,
        // where (1.111 - 1)/(1.111 - 0) = 0.1. The bound above < height keeps 1 - k positive.
        const double upper = (highest - k * r.lower) / (1 - k);
        if (upper > r.upper) r.upper = upper;
    }
    if (below > 0 && below < height) {
        const double k = below / height;
        // This uses r.upper, which may already have been widened just above.
        const double lower = (lowest - k * r.upper) / (1 - k);
        if (lower < r.lower) r.lower = lower;
    }
    // The range is set and a replot queued only when something changed.
    if (r.lower != yAxis->range().lower || r.upper != yAxis->range().upper) {
        yAxis->setRange(r);
        replot(rpQueuedReplot);
    }
}

int TMeasurementPlot::nearestIndex(double x) const {
    const QCPGraph* g = channel(0);
    if (!g || g->dataCount() == 0) return -1;
    auto data = g->data();
    // findBegin with false returns the first point whose key is not below x; it needs the keys
    // sorted, which QCustomPlot's data container keeps.
    auto it = data->findBegin(x, false);
    int i = static_cast<int>(it - data->constBegin());
    if (i >= data->size()) return data->size() - 1;
    // With keys 400 and 401 and x = 400.3, it points at 401, and the point before is nearer (0.3 <
    // 0.7), giving index 0. An x past the last key returns the last index above.
    if (i > 0 && std::abs(data->at(i - 1)->key - x) < std::abs(it->key - x)) --i;
    return i;
}

void TMeasurementPlot::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copyToClipboard();
        return;
    }
    if (cursor_->visible() && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        // Shift makes each arrow press move 10 points instead of 1.
        const int step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
        moveCursor(event->key() == Qt::Key_Left ? -step : step);
        return;
    }
    QCustomPlot::keyPressEvent(event);
}

void TMeasurementPlot::mousePressEvent(QMouseEvent* event) {
    // Only the left button draws a selection rectangle: a right click opens
    // the menu, whose popup takes the release, so a rectangle it started
    // would stay on the plot (and in its pictures).
    if (event->button() != Qt::LeftButton && selectionRectMode() != QCP::srmNone) {
        selectionRect()->cancel();
        setSelectionRectMode(QCP::srmNone);
        // The mode is switched off only around the base handler, so no rectangle starts from this
        // press, and then restored to zoom. It can only be non-none here through setSelectMode.
        QCustomPlot::mousePressEvent(event);
        setSelectionRectMode(QCP::srmZoom);
        return;
    }
    if (cursor_->visible() && event->button() == Qt::LeftButton) {
        const QPointF p = cursor_->position->pixelPosition();
        // A press within 6 pixels horizontally of the cursor line starts a cursor drag.
        if (std::abs(event->position().x() - p.x()) <= 6) {
            draggingCursor_ = true;
            // Range dragging is turned off so the drag moves the cursor, not the axes;
            // mouseReleaseEvent turns it back on.
            setInteraction(QCP::iRangeDrag, false);
        }
    }
    QCustomPlot::mousePressEvent(event);
}

void TMeasurementPlot::mouseMoveEvent(QMouseEvent* event) {
    if (draggingCursor_) {
        // The mouse x is converted to a key and snapped to the nearest point of channel 0; the
        // cursor moves only when that point changes, which avoids repeated cursorMoved signals.
        const int i = nearestIndex(xAxis->pixelToCoord(event->position().x()));
        if (i >= 0 && i != cursorIndex_) setCursorIndex(i);
        // The base handler is skipped while dragging, so QCustomPlot sees no move.
        return;
    }
    QCustomPlot::mouseMoveEvent(event);
}

void TMeasurementPlot::mouseReleaseEvent(QMouseEvent* event) {
    if (draggingCursor_) {
        draggingCursor_ = false;
        setInteraction(QCP::iRangeDrag, true);
    }
    QCustomPlot::mouseReleaseEvent(event);
}

QImage TMeasurementPlot::image() {
    replot(rpImmediateRefresh);
    // A minimum of 400 by 300 still gives a usable picture when the widget is collapsed or not
    // shown.
    return toPixmap(std::max(width(), 400), std::max(height(), 300)).toImage();
}

QImage TMeasurementPlot::printImage(int width) {
    width = std::max(width, 100);
    // The widget's proportions, kept between those of a wide strip and a
    // nearly square picture.
    const double aspect = this->width() > 0 && height() > 0 ? double(height()) / this->width() : 0.6;
    const int pictureHeight = int(std::lround(width * std::clamp(aspect, 0.45, 0.8)));
    QCPLayer* overlay = layer(QStringLiteral("overlay"));
    // The visibility of the overlay layer and the selection rectangle is saved so it can be
    // restored after the pixmap is drawn.
    const bool overlayShown = overlay && overlay->visible();
    const bool rectShown = selectionRect()->visible();
    if (overlay) overlay->setVisible(false);
    selectionRect()->setVisible(false);
    // The pixmap is width by pictureHeight layout pixels, rendered at kPrintScale times as many
    // device pixels.
    const QImage picture = toPixmap(width, pictureHeight, kPrintScale).toImage();
    if (overlay) overlay->setVisible(overlayShown);
    selectionRect()->setVisible(rectShown);
    // The picture was laid out at its own size: lay the widget out again.
    replot(rpQueuedReplot);
    return picture;
}

// The clipboard gets the same picture as image(), at the widget's own size.
void TMeasurementPlot::copyToClipboard() { QApplication::clipboard()->setImage(image()); }

}  // namespace absorbix
