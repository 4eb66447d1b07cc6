#include "modes/spectrum/window/spectrum_page.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

#include "kit/language_file.h"
#include "kit/measurement_plot.h"
#include "kit/plot_label.h"
#include "kit/results_grid.h"
#include "modes/spectrum/spectrum_record_processing.h"

namespace absorbix {

TSpectrumPage::TSpectrumPage(TMeasurementPlot* plot, ResultsGrid* table, const QString& caption, QObject* parent)
    : QObject(parent), Plot(plot), Table(table) {
    Record.Caption = caption;
    flush_ = new QTimer(this);
    flush_->setSingleShot(true);
    flush_->setInterval(0);
    connect(flush_, &QTimer::timeout, this, &TSpectrumPage::FlushRows);
    if (Plot->channelCount() == 0) {
        Plot->addChannel(QStringLiteral("Spectrum"), Qt::blue, 3);
        Plot->addMarkerChannel(QStringLiteral("Peaks"), Qt::black);
    }
    Plot->setXQuantity({WavelengthAxisText(), 2, {}});
    LayoutTable(Table);
}

QString TSpectrumPage::ValueText(double value, int decimals) { return QString::number(value, 'f', decimals); }

void TSpectrumPage::LayoutTable(ResultsGrid* t) {
    t->setColumnCount(3);
    t->setRowCount(kHeaderRows);
    t->setFixedRows(kHeaderRows);
    t->setCellText(0, 0, UiText2(QStringLiteral("Result"), QStringLiteral("结果")));
    t->mergeCells(0, 0, 1, 3);
    t->setCellText(1, 0, UiText(QStringLiteral("sNo"), QStringLiteral("No.")));
    t->setCellText(1, 1, UiText(QStringLiteral("sWavez"), QStringLiteral("Wavelength(nm)")));
    t->setCellText(1, 2, UiText2(QStringLiteral("Value"), QStringLiteral("数值")));
    t->setColumnWidth(0, 60);
    t->setColumnWidth(1, 120);
    t->setColumnWidth(2, 110);
}

void TSpectrumPage::queueRow(double x, double y, int decimals) {
    pending_.push_back({x, y, decimals});
    if (!flush_->isActive()) flush_->start();
}

void TSpectrumPage::AppendPoint(const TExamPoint& point) {
    Record.Points.push_back(point);
    const int i = Record.Size() - 1;
    const double x = Record.X(i);
    const double y = Record.Value(i);
    Plot->setYDecimals(Record.Param.ResultDecimal);
    Plot->addPoint(kSpectrumChannel, x, y);
    queueRow(x, y, Record.Param.ResultDecimal);
}

void TSpectrumPage::SetRecord(TSpectrumRecord record) {
    Record = std::move(record);
    Complete = true;
    Redraw();
}

void TSpectrumPage::Redraw() {
    pending_.clear();
    written_ = 0;
    Table->setRowCount(kHeaderRows);
    Plot->clearChannel(kSpectrumChannel);
    Plot->setYDecimals(Record.Param.ResultDecimal);
    QVector<double> xs, ys;
    xs.reserve(Record.Size());
    ys.reserve(Record.Size());
    for (int i = 0; i < Record.Size(); ++i) {
        xs << Record.X(i);
        ys << Record.Value(i);
        queueRow(xs.back(), ys.back(), Record.Param.ResultDecimal);
    }
    if (QCPGraph* g = Plot->channel(kSpectrumChannel)) g->setData(xs, ys, true);
    FlushRows();
    DrawMarks();
}

void TSpectrumPage::DrawMarks() {
    Plot->clearChannel(kMarkerChannel);
    for (QCPItemText* a : Annotations) Plot->removeItem(a);
    Annotations.clear();
    for (const TPeakMark& m : Record.Peaks) {
        // Labels sit where the table's rounded values say.
        const double ax = Rounded(m.X, 2);
        const double ay = Rounded(m.Y, Record.Param.ResultDecimal);
        QCPItemText* text = Plot->addPointLabel(ax, ay, m.Peak ? WaveText(ax) : QString::number(ax, 'g', 15), m.Peak);
        text->setFont(QFont(QStringLiteral("Arial"), 10, QFont::Bold));
        text->setColor(Qt::blue);
        text->setVisible(m.Shown);
        Annotations.push_back(text);
        if (m.Shown) Plot->addPoint(kMarkerChannel, m.X, m.Y, false);
    }
    Plot->makeRoomForLabels();
    Plot->replot(QCustomPlot::rpQueuedReplot);
}

void TSpectrumPage::FlushRows() {
    if (pending_.isEmpty()) return;
    const int first = kHeaderRows + written_;
    Table->setUpdatesEnabled(false);
    Table->setRowCount(first + pending_.size());
    for (int i = 0; i < pending_.size(); ++i) {
        const Row& r = pending_[i];
        const int row = first + i;
        Table->setCellText(row, 0, QString::number(written_ + i + 1));
        Table->setCellText(row, 1, WaveText(r.x));
        Table->setCellText(row, 2, ValueText(r.y, r.decimals));
    }
    written_ += pending_.size();
    pending_.clear();
    Table->setUpdatesEnabled(true);
}

int TSpectrumPage::RowCount() const { return written_ + pending_.size(); }

void TSpectrumPage::Clear() {
    Unsaved = false;
    Record.Points.clear();
    Record.Peaks.clear();
    pending_.clear();
    written_ = 0;
    Table->setRowCount(kHeaderRows);
    Plot->clearChannel(kSpectrumChannel);
    DrawMarks();
}

void TSpectrumPage::ResetAxes() {
    if (Derived) FitAxesToData();
    else if (Complete) SetAxesFrom(Record.Param);
}

void TSpectrumPage::SetAxesFrom(const TSpectrumExamParam& p) {
    TSpectrumRecord titled;
    titled.Param = p;
    titled.Quantity = Record.Quantity;
    Plot->setXAxis(p.WaveMin / 10.0, (p.WaveMax - p.WaveMin) / 10.0, WavelengthAxisText());
    Plot->setYAxis(p.ResultMin, p.ResultMax - p.ResultMin, ValueAxisTitle(titled));
}

void TSpectrumPage::FitAxesToData() {
    const TSpectrumExamParam& p = Record.Param;
    Plot->setXAxis(p.WaveMin / 10.0, (p.WaveMax - p.WaveMin) / 10.0, WavelengthAxisText());
    const std::vector<double> values = Record.Values();
    double lo = 0, hi = 0;
    bool any = false;
    for (double v : values) {
        if (!std::isfinite(v)) continue;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    }
    // A margin of a twentieth of the span on both sides, so no point sits on
    // the frame; a flat curve gets a span of its own.
    const double margin = hi > lo ? (hi - lo) / 20.0 : std::max(std::abs(hi) / 20.0, 0.01);
    Plot->setYAxis(lo - margin, hi - lo + 2 * margin, ValueAxisTitle(Record));
}

}  // namespace absorbix
