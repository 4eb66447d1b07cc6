#include "kit/measurement_plot.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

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

    cursor_ = new QCPItemTracer(this);
    cursor_->setStyle(QCPItemTracer::tsCrosshair);
    cursor_->setPen(QPen(Qt::blue));
    cursor_->setInterpolating(false);
    cursor_->setVisible(false);
    cursor_->setLayer(QStringLiteral("overlay"));
    cursorLabel_ = new QCPItemText(this);
    cursorLabel_->setColor(Qt::blue);
    cursorLabel_->setPositionAlignment(Qt::AlignLeft | Qt::AlignBottom);
    cursorLabel_->position->setParentAnchor(cursor_->position);
    cursorLabel_->position->setType(QCPItemPosition::ptAbsolute);
    cursorLabel_->position->setCoords(6, -6);
    cursorLabel_->setVisible(false);
    cursorLabel_->setLayer(QStringLiteral("overlay"));
}

int TMeasurementPlot::addChannel(const QString& title, const QColor& color, int markerSize) {
    QCPGraph* g = addGraph();
    g->setName(title);
    g->setPen(QPen(color));
    g->setAdaptiveSampling(true);
    if (markerSize > 0) g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, color, markerSize));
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
    if (cursor_->graph() == nullptr) cursor_->setVisible(false), cursorLabel_->setVisible(false);
    replot(rpQueuedReplot);
}

void TMeasurementPlot::addPoint(int index, double x, double y, bool trackY) {
    QCPGraph* g = channel(index);
    if (!g) return;
    g->addData(x, y);  // appended in place when x is not below the last key
    if (trackY && std::isfinite(y)) {
        const QCPRange r = yAxis->range();
        if (y < r.lower || y > r.upper) {
            const double lo = std::min(r.lower, y), hi = std::max(r.upper, y);
            const double margin = (hi - lo) * 0.05;
            yAxis->setRange(y < r.lower ? lo - margin : lo, y > r.upper ? hi + margin : hi);
        }
    }
    replot(rpQueuedReplot);
}

void TMeasurementPlot::clearChannel(int index) {
    if (QCPGraph* g = channel(index)) g->data()->clear();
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
    for (int i = 0; i < graphCount(); ++i) any |= graph(i)->visible() && graph(i)->dataCount() > 0;
    if (!any) return;
    rescaleAxes(true);
    // A flat spectrum gives an empty y range; open it a little.
    if (yAxis->range().size() <= 0) yAxis->setRange(yAxis->range().lower - 0.5, yAxis->range().upper + 0.5);
    if (xAxis->range().size() <= 0) xAxis->setRange(xAxis->range().lower - 0.5, xAxis->range().upper + 0.5);
    replot(rpQueuedReplot);
}

void TMeasurementPlot::setSelectMode(bool on) {
    selectMode_ = on;
    setSelectionRectMode(on ? QCP::srmZoom : QCP::srmNone);
}

// ------------------------------------------------------------------ cursor

bool TMeasurementPlot::cursorVisible() const { return cursor_->visible(); }

void TMeasurementPlot::setCursorVisible(bool on) {
    QCPGraph* g = channel(0);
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
    setCursorIndex(g->dataCount() / 2);
}

void TMeasurementPlot::setCursorIndex(int index) {
    QCPGraph* g = channel(0);
    if (!g || g->dataCount() == 0 || !cursor_->visible()) return;
    cursorIndex_ = std::clamp(index, 0, g->dataCount() - 1);
    placeCursor();
}

void TMeasurementPlot::setXQuantity(const XQuantity& q) {
    xQuantity_ = q;
    xAxis->setLabel(q.title);
}

QString TMeasurementPlot::xText(double x) const {
    return xQuantity_.format ? xQuantity_.format(x) : QString::number(x, 'f', xQuantity_.decimals);
}

void TMeasurementPlot::placeCursor() {
    QCPGraph* g = channel(0);
    const auto it = g->data()->at(cursorIndex_);
    cursor_->setGraphKey(it->key);
    cursorLabel_->setText(xText(it->key) + ", " + QString::number(it->value, 'g'));
    replot(rpQueuedReplot);
    emit cursorMoved(cursorIndex_, it->key, it->value);
}

int TMeasurementPlot::nearestIndex(double x) const {
    const QCPGraph* g = channel(0);
    if (!g || g->dataCount() == 0) return -1;
    auto data = g->data();
    auto it = data->findBegin(x, false);
    int i = static_cast<int>(it - data->constBegin());
    if (i >= data->size()) return data->size() - 1;
    if (i > 0 && std::abs(data->at(i - 1)->key - x) < std::abs(it->key - x)) --i;
    return i;
}

void TMeasurementPlot::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy)) {
        copyToClipboard();
        return;
    }
    if (cursor_->visible() && (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right)) {
        const int step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
        moveCursor(event->key() == Qt::Key_Left ? -step : step);
        return;
    }
    QCustomPlot::keyPressEvent(event);
}

void TMeasurementPlot::mousePressEvent(QMouseEvent* event) {
    if (cursor_->visible() && event->button() == Qt::LeftButton) {
        const QPointF p = cursor_->position->pixelPosition();
        if (std::abs(event->position().x() - p.x()) <= 6) {
            draggingCursor_ = true;
            setInteraction(QCP::iRangeDrag, false);
        }
    }
    QCustomPlot::mousePressEvent(event);
}

void TMeasurementPlot::mouseMoveEvent(QMouseEvent* event) {
    if (draggingCursor_) {
        const int i = nearestIndex(xAxis->pixelToCoord(event->position().x()));
        if (i >= 0 && i != cursorIndex_) setCursorIndex(i);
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
    return toPixmap(std::max(width(), 400), std::max(height(), 300)).toImage();
}

void TMeasurementPlot::copyToClipboard() { QApplication::clipboard()->setImage(image()); }

}  // namespace absorbix
