/*
 * Keeps one kinetics record and draws it onto its plot and results table. A running measurement
 * adds readings one at a time through AppendPoint, while a loaded or derived record goes in whole
 * through SetRecord, which marks the page complete and redraws everything. On a page of several
 * cells, blockChannel sends each cell's block of readings after the first to its own plot channel,
 * adding channels as needed. Peak marks are drawn from the record's peaks, and the axes come from
 * the parameters, with the time axis widened so that existing readings stay in view.
 */
#include "modes/kinetics/window/kinetics_page.h"

#include <cmath>

#include "kit/language_file.h"
#include "kit/measurement_plot.h"
#include "kit/plot_label.h"
#include "kit/results_grid.h"
#include "modes/kinetics/kinetics_exam_data.h"
#include "modes/spectrum/spectrum_record_processing.h"

namespace absorbix {

QString TimeAxisText() { return UiText2(TimeAxisTitle(), QStringLiteral("时间(s)")); }

TKineticsPage::TKineticsPage(TMeasurementPlot* plot, ResultsGrid* table, const QString& caption, QObject* parent)
    : TCurvePage(plot, table, QStringLiteral("Kinetics"), {TimeAxisText(), 100, 0}, parent) {
    // The caption is stored in the record, which is where the page reads it back from.
    Record.Caption = caption;
}

// Truncates toward zero: 12.9 s gives "12" and -0.5 gives "0".
QString TKineticsPage::TimeText(double seconds) { return QString::number(static_cast<long long>(std::trunc(seconds))); }

void TKineticsPage::LayoutTable(ResultsGrid* t) { TCurvePage::LayoutTable(t, {TimeAxisText(), 100, 0}); }

void TKineticsPage::growTimeAxis(double x) {
    QCPRange r = Plot->xAxis->range();
    if (x <= r.upper) return;
    // Half as much again, so the axis is not rescaled at every reading.
    const double upper = std::max(x, r.upper + std::max(1.0, (r.upper - r.lower) / 2.0));
    Plot->xAxis->setRange(r.lower, upper);
}

void TKineticsPage::AppendPoint(const TExamPoint& point) {
    Record.Points.push_back(point);
    // The new reading is read back through the record by its index, so plot and table show the
    // stored time and value.
    const int i = Record.Size() - 1;
    const double x = Record.X(i);
    const double y = Record.Value(i);
    Plot->setYDecimals(Record.Param.ResultDecimal);
    growTimeAxis(x);
    // blockChannel places the reading in its cell's channel, adding the channel first when needed.
    Plot->addPoint(blockChannel(i), x, y);
    queueRow(x, y, Record.Param.ResultDecimal);
}

void TKineticsPage::SetRecord(TKineticsRecord record) {
    Record = std::move(record);
    // A record set as a whole counts as complete, so its own parameters govern the axes and
    // saving.
    Complete = true;
    Redraw();
}

void TKineticsPage::Redraw() {
    // The table and every curve channel are emptied before the record is drawn again, so a redraw
    // never doubles points.
    clearRows();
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
    Plot->removeChannelsFrom(kMarkerChannel + 1);
    for (int i = 0; i < Record.Size(); ++i) {
        if (blockChannel(i) == kCurveChannel) continue;
        Plot->addPoint(blockChannel(i), xs[i], ys[i], false);
    }
    // Block numbers only rise with the index, so the first cell's readings form a prefix of the
    // record; first is its length.
    int first = 0;
    while (first < Record.Size() && blockChannel(first) == kCurveChannel) ++first;
    if (QCPGraph* g = Plot->channel(kCurveChannel)) g->setData(xs.mid(0, first), ys.mid(0, first), true);
    FlushRows();
    DrawMarks();
}

void TKineticsPage::DrawMarks() {
    QVector<MarkLabel> labels;
    for (const TPeakMark& m : Record.Peaks) {
        const double ax = Rounded(m.X, 2);
        const double ay = Rounded(m.Y, Record.Param.ResultDecimal);
        labels.push_back({ax, ay, m.X, m.Y, QString::asprintf("%4.2f", ax), m.Peak, m.Shown});
    }
    drawMarkLabels(labels);
}

// Each block holds the time points of one run, k of them. For example, with k = 60 and cells 1 and
// 3, reading 75 is in block 1, which goes to channel kMarkerChannel + 1. A single cell, or k of 0,
// keeps every reading in the curve channel.
int TKineticsPage::blockChannel(int i) {
    const auto& cells = Record.Param.SampleCells;
    const int k = TKineticsExamData::TimePointCount(Record.Param.TimeInternal, Record.Param.TimeCount);
    const int block = cells.size() > 1 && k > 0 ? i / k : 0;
    if (block == 0) return kCurveChannel;
    // Further cells follow the marker channel.
    while (Plot->channelCount() <= block + kMarkerChannel) {
        static const QColor colors[] = {Qt::red, Qt::darkGreen, Qt::magenta, Qt::darkCyan, Qt::darkYellow};
        // When the plot holds kMarkerChannel + 1 channels, b is 1, so the first added channel is
        // named after the second chosen cell and drawn in red; the five colours repeat from the
        // sixth block.
        const int b = Plot->channelCount() - kMarkerChannel;
        Plot->addChannel(QStringLiteral("Cell %1").arg(b < int(cells.size()) ? cells[size_t(b)] : b + 1),
                         colors[(b - 1) % 5], 3);
    }
    return block + kMarkerChannel;
}

void TKineticsPage::Clear() {
    // Empties the readings, marks and activity but keeps the parameters and the complete flag.
    Unsaved = false;
    Record.Points.clear();
    Record.Peaks.clear();
    Record.Activity.reset();
    clearRows();
    Plot->clearChannel(kCurveChannel);
    Plot->removeChannelsFrom(kMarkerChannel + 1);
    DrawMarks();
}

void TKineticsPage::ResetAxes() {
    // A page still being filled keeps the axes it was given.
    if (Complete) SetAxesFrom(Record.Param);
}

void TKineticsPage::SetAxesFrom(const TKineticsExamParam& p) {
    // A scratch record with the given parameters and the page's quantity supplies the value axis
    // title.
    TKineticsRecord titled;
    titled.Param = p;
    titled.Quantity = Record.Quantity;
    // The time axis spans the run's count, or 1 when the count is 0, and the value axis spans
    // ResultMin to ResultMax.
    Plot->setXAxis(0, p.TimeCount > 0 ? p.TimeCount : 1, TimeAxisText());
    Plot->setYAxis(p.ResultMin, p.ResultMax - p.ResultMin, ValueAxisTitle(titled));
    // Readings already on the page stay in view.
    if (Record.Size() > 0) growTimeAxis(Record.X(Record.Size() - 1));
}

}  // namespace absorbix
