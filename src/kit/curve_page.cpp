/*
 * Shared behaviour of curve pages: the table header, batched row writing and the redrawing of mark
 * labels. queueRow appends to pending_ and arms a zero-interval single-shot timer, so the rows
 * queued during one event-loop turn are written together by FlushRows, after the rows already in
 * the grid. FlushRows and clearRows keep written_ equal to the grid's data rows. Callers that need
 * the grid complete at once call FlushRows themselves.
 */
#include "kit/curve_page.h"

#include <QTimer>

#include "kit/language_file.h"
#include "kit/measurement_plot.h"
#include "kit/plot_label.h"
#include "kit/results_grid.h"

namespace absorbix {

TCurvePage::TCurvePage(TMeasurementPlot* plot, ResultsGrid* table, const QString& curveName, const XColumn& x,
                       QObject* parent)
    : QObject(parent), Plot(plot), Table(table), column_(x) {
    flush_ = new QTimer(this);
    flush_->setSingleShot(true);
    flush_->setInterval(0);
    connect(flush_, &QTimer::timeout, this, &TCurvePage::FlushRows);
    // Only an empty plot gets channels, added in this order so they land at kCurveChannel and
    // kMarkerChannel.
    if (Plot->channelCount() == 0) {
        Plot->addChannel(curveName, Qt::blue, 3);
        Plot->addMarkerChannel(QStringLiteral("Peaks"), Qt::black);
    }
    Plot->setXQuantity({x.axisTitle.isEmpty() ? x.title : x.axisTitle, x.decimals, {}});
    LayoutTable(Table, x);
}

void TCurvePage::LayoutTable(ResultsGrid* t, const XColumn& x) {
    t->setColumnCount(3);
    t->setRowCount(kHeaderRows);
    t->setFixedRows(kHeaderRows);
    t->setCellText(0, 0, UiText2(QStringLiteral("Result"), QStringLiteral("结果")));
    t->mergeCells(0, 0, 1, 3);
    t->setCellText(1, 0, UiText(QStringLiteral("sNo"), QStringLiteral("No.")));
    t->setCellText(1, 1, x.title);
    t->setCellText(1, 2, UiText2(QStringLiteral("Value"), QStringLiteral("数值")));
    t->setColumnWidth(0, 60);
    t->setColumnWidth(1, x.width);
    t->setColumnWidth(2, 110);
}

void TCurvePage::queueRow(double x, double y, int decimals) {
    pending_.push_back({x, y, decimals});
    // Arming only when idle keeps one flush per batch.
    if (!flush_->isActive()) flush_->start();
}

void TCurvePage::clearRows() {
    pending_.clear();
    // A timer still armed then fires on an empty queue and does nothing.
    written_ = 0;
    Table->setRowCount(kHeaderRows);
}

void TCurvePage::FlushRows() {
    if (pending_.isEmpty()) return;
    // With 2 header rows and 5 rows written, the batch starts at grid row 7 and its first row is
    // numbered 6.
    const int first = kHeaderRows + written_;
    Table->setUpdatesEnabled(false);
    Table->setRowCount(first + pending_.size());
    for (int i = 0; i < pending_.size(); ++i) {
        const Row& r = pending_[i];
        const int row = first + i;
        Table->setCellText(row, 0, QString::number(written_ + i + 1));
        Table->setCellText(row, 1, XText(r.x));
        Table->setCellText(row, 2, QString::number(r.y, 'f', r.decimals));
    }
    written_ += pending_.size();
    pending_.clear();
    Table->setUpdatesEnabled(true);
}

int TCurvePage::RowCount() const { return written_ + pending_.size(); }

void TCurvePage::drawMarkLabels(const QVector<MarkLabel>& marks) {
    Plot->clearChannel(kMarkerChannel);
    for (QCPItemText* a : Annotations) Plot->removeItem(a);
    Annotations.clear();
    for (const MarkLabel& m : marks) {
        QCPItemText* text = Plot->addPointLabel(m.x, m.y, m.text, m.peak);
        text->setFont(QFont(QStringLiteral("Arial"), 10, QFont::Bold));
        text->setColor(Qt::blue);
        text->setVisible(m.shown);
        Annotations.push_back(text);
        // Hidden marks get a hidden label but no marker point, so channel 1 can hold fewer points
        // than Annotations.
        if (m.shown) Plot->addPoint(kMarkerChannel, m.pointX, m.pointY, false);
    }
    Plot->makeRoomForLabels();
    Plot->replot(QCustomPlot::rpQueuedReplot);
}

}  // namespace absorbix
