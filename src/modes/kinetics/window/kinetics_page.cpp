#include "modes/kinetics/window/kinetics_page.h"

#include <QTimer>
#include <cmath>

#include "kit/language_file.h"
#include "kit/measurement_plot.h"
#include "kit/results_grid.h"
#include "modes/kinetics/kinetics_exam_data.h"

namespace absorbix {

TKineticsPage::TKineticsPage(TMeasurementPlot* plot, ResultsGrid* table, const QString& caption, QObject* parent)
    : QObject(parent), Plot(plot), Table(table) {
    Record.Caption = caption;
    flush_ = new QTimer(this);
    flush_->setSingleShot(true);
    flush_->setInterval(0);
    connect(flush_, &QTimer::timeout, this, &TKineticsPage::FlushRows);
    if (Plot->channelCount() == 0) Plot->addChannel(QStringLiteral("Kinetics"), Qt::blue, 3);
    Plot->setXQuantity({TimeAxisTitle(), 0, {}});
    LayoutTable(Table);
}

QString TKineticsPage::TimeText(double seconds) { return QString::number(static_cast<long long>(std::trunc(seconds))); }

void TKineticsPage::LayoutTable(ResultsGrid* t) {
    t->setColumnCount(3);
    t->setRowCount(kHeaderRows);
    t->setFixedRows(kHeaderRows);
    t->setCellText(0, 0, UiText2(QStringLiteral("Result"), QStringLiteral("结果")));
    t->mergeCells(0, 0, 1, 3);
    t->setCellText(1, 0, UiText(QStringLiteral("sNo"), QStringLiteral("No.")));
    t->setCellText(1, 1, TimeAxisTitle());
    t->setCellText(1, 2, UiText2(QStringLiteral("Value"), QStringLiteral("数值")));
    t->setColumnWidth(0, 60);
    t->setColumnWidth(1, 100);
    t->setColumnWidth(2, 110);
}

void TKineticsPage::queueRow(double x, double y, int decimals) {
    pending_.push_back({x, y, decimals});
    if (!flush_->isActive()) flush_->start();
}

void TKineticsPage::growTimeAxis(double x) {
    QCPRange r = Plot->xAxis->range();
    if (x <= r.upper) return;
    // Half as much again, so the axis is not rescaled at every reading.
    const double upper = std::max(x, r.upper + std::max(1.0, (r.upper - r.lower) / 2.0));
    Plot->xAxis->setRange(r.lower, upper);
}

void TKineticsPage::AppendPoint(const TExamPoint& point) {
    Record.Points.push_back(point);
    const int i = Record.Size() - 1;
    const double x = Record.X(i);
    const double y = Record.Value(i);
    Plot->setYDecimals(Record.Param.ResultDecimal);
    growTimeAxis(x);
    Plot->addPoint(blockChannel(i), x, y);
    queueRow(x, y, Record.Param.ResultDecimal);
}

void TKineticsPage::SetRecord(TKineticsRecord record) {
    Record = std::move(record);
    Complete = true;
    Redraw();
}

void TKineticsPage::Redraw() {
    pending_.clear();
    written_ = 0;
    Table->setRowCount(kHeaderRows);
    Plot->clearChannel(kCurveChannel);
    Plot->setYDecimals(Record.Param.ResultDecimal);
    QVector<double> xs, ys;
    xs.reserve(Record.Size());
    ys.reserve(Record.Size());
    for (int i = 0; i < Record.Size(); ++i) {
        xs << Record.X(i);
        ys << Record.Value(i);
        queueRow(xs.back(), ys.back(), Record.Param.ResultDecimal);
    }
    // A page of several cells draws each cell's block as its own stretch of
    // the curve: the times start again at 0, so they are not sorted.
    Plot->removeChannelsFrom(kCurveChannel + 1);
    for (int i = 0; i < Record.Size(); ++i) {
        if (blockChannel(i) == kCurveChannel) continue;
        Plot->addPoint(blockChannel(i), xs[i], ys[i], false);
    }
    int first = 0;
    while (first < Record.Size() && blockChannel(first) == kCurveChannel) ++first;
    if (QCPGraph* g = Plot->channel(kCurveChannel)) g->setData(xs.mid(0, first), ys.mid(0, first), true);
    FlushRows();
    Plot->replot(QCustomPlot::rpQueuedReplot);
}

int TKineticsPage::blockChannel(int i) {
    const auto& cells = Record.Param.SampleCells;
    const int k = TKineticsExamData::TimePointCount(Record.Param.TimeInternal, Record.Param.TimeCount);
    const int block = cells.size() > 1 && k > 0 ? i / k : 0;
    while (Plot->channelCount() <= block) {
        static const QColor colors[] = {Qt::blue, Qt::red, Qt::darkGreen, Qt::magenta, Qt::darkCyan, Qt::darkYellow};
        const int n = Plot->channelCount();
        Plot->addChannel(QStringLiteral("Cell %1").arg(n < int(cells.size()) ? cells[size_t(n)] : n + 1),
                         colors[n % 6], 3);
    }
    return block;
}

void TKineticsPage::FlushRows() {
    if (pending_.isEmpty()) return;
    const int first = kHeaderRows + written_;
    Table->setUpdatesEnabled(false);
    Table->setRowCount(first + pending_.size());
    for (int i = 0; i < pending_.size(); ++i) {
        const Row& r = pending_[i];
        const int row = first + i;
        Table->setCellText(row, 0, QString::number(written_ + i + 1));
        Table->setCellText(row, 1, TimeText(r.x));
        Table->setCellText(row, 2, ValueText(r.y, r.decimals));
    }
    written_ += pending_.size();
    pending_.clear();
    Table->setUpdatesEnabled(true);
}

int TKineticsPage::RowCount() const { return written_ + pending_.size(); }

void TKineticsPage::Clear() {
    Unsaved = false;
    Record.Points.clear();
    Record.Peaks.clear();
    Record.Activity.reset();
    pending_.clear();
    written_ = 0;
    Table->setRowCount(kHeaderRows);
    Plot->clearChannel(kCurveChannel);
    Plot->removeChannelsFrom(kCurveChannel + 1);
    Plot->replot(QCustomPlot::rpQueuedReplot);
}

void TKineticsPage::ResetAxes() {
    if (Complete) SetAxesFrom(Record.Param);
}

void TKineticsPage::SetAxesFrom(const TKineticsExamParam& p) {
    TKineticsRecord titled;
    titled.Param = p;
    titled.Quantity = Record.Quantity;
    Plot->setXAxis(0, p.TimeCount > 0 ? p.TimeCount : 1, TimeAxisTitle());
    Plot->setYAxis(p.ResultMin, p.ResultMax - p.ResultMin, ValueAxisTitle(titled));
    // Readings already on the page stay in view.
    if (Record.Size() > 0) growTimeAxis(Record.X(Record.Size() - 1));
}

}  // namespace absorbix
