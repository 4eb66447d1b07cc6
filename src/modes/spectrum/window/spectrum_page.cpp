/*
 * TSpectrumPage shows one spectrum record as a plot channel and as rows of a results table, and
 * keeps both in step with the record. A running scan feeds it one point at a time through
 * AppendPoint, while a whole record arrives through SetRecord, which calls Redraw to rebuild the
 * channel and the table and then DrawMarks for the peak labels. Complete and Derived decide how
 * ResetAxes scales the plot: a derived page fits its data, and a complete page takes the ranges in
 * its parameters.
 */
#include "modes/spectrum/window/spectrum_page.h"

#include <algorithm>
#include <cmath>

#include "kit/language_file.h"
#include "kit/measurement_plot.h"
#include "kit/plot_label.h"
#include "kit/results_grid.h"
#include "modes/spectrum/spectrum_record_processing.h"

namespace absorbix {

namespace {

// The table says "Wavelength(nm)", the axis and the cursor "Wavelength (nm)".
TCurvePage::XColumn Column() {
    // The table caption comes from UiText with an English fallback, and the axis and cursor text
    // come from WavelengthAxisText, so the two can differ.
    return {UiText(QStringLiteral("sWavez"), QStringLiteral("Wavelength(nm)")), 120, 2, WavelengthAxisText()};
}

}  // namespace

TSpectrumPage::TSpectrumPage(TMeasurementPlot* plot, ResultsGrid* table, const QString& caption, QObject* parent)
    : TCurvePage(plot, table, QStringLiteral("Spectrum"), Column(), parent) {
    // The base class gets the fixed name "Spectrum"; the caption lives in the record, which is
    // where Caption() reads it.
    Record.Caption = caption;
}

QString TSpectrumPage::ValueText(double value, int decimals) { return QString::number(value, 'f', decimals); }

void TSpectrumPage::LayoutTable(ResultsGrid* t) { TCurvePage::LayoutTable(t, Column()); }

void TSpectrumPage::AppendPoint(const TExamPoint& point) {
    Record.Points.push_back(point);
    // The new point is read back through the record by index, so X and Value come out in the
    // record's data mode rather than as raw point fields.
    const int i = Record.Size() - 1;
    const double x = Record.X(i);
    const double y = Record.Value(i);
    // Setting the decimals before each point keeps the plot's y labels at the record's
    // ResultDecimal even if the parameters changed after the scan started.
    Plot->setYDecimals(Record.Param.ResultDecimal);
    Plot->addPoint(kSpectrumChannel, x, y);
    // The row only joins the queue here; it reaches the table when the queue is flushed.
    queueRow(x, y, Record.Param.ResultDecimal);
}

void TSpectrumPage::SetRecord(TSpectrumRecord record) {
    Record = std::move(record);
    // Marking the page complete makes Param() non-null and lets ResetAxes use the record's ranges.
    Complete = true;
    Redraw();
}

void TSpectrumPage::Redraw() {
    // Both the rows and the channel are emptied first, otherwise a second redraw would show every
    // point twice.
    clearRows();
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
    // The true argument tells QCustomPlot the keys are already sorted; if the channel is missing,
    // only the table is filled.
    if (QCPGraph* g = Plot->channel(kSpectrumChannel)) g->setData(xs, ys, true);
    // Unlike AppendPoint, the rows are written at once here, so the table is complete when Redraw
    // returns.
    FlushRows();
    DrawMarks();
}

void TSpectrumPage::DrawMarks() {
    QVector<MarkLabel> labels;
    for (const TPeakMark& m : Record.Peaks) {
        // Labels sit where the table's rounded values say.
        const double ax = Rounded(m.X, 2);
        const double ay = Rounded(m.Y, Record.Param.ResultDecimal);
        // A peak label uses WaveText and a valley label uses up to 15 significant digits. For
        // example, m.X 254.347 rounds to 254.35, which shows as "254.35" in both cases, while
        // 254.3 shows as "254.30" for a peak and "254.3" for a valley.
        labels.push_back({ax, ay, m.X, m.Y, m.Peak ? WaveText(ax) : QString::number(ax, 'g', 15), m.Peak, m.Shown});
    }
    drawMarkLabels(labels);
}

void TSpectrumPage::Clear() {
    // Complete and the parameters stay as they are, so the axes and the memo still apply to the
    // emptied page.
    Unsaved = false;
    Record.Points.clear();
    Record.Peaks.clear();
    clearRows();
    Plot->clearChannel(kSpectrumChannel);
    // With Peaks empty, this removes every label.
    DrawMarks();
}

void TSpectrumPage::ResetAxes() {
    // When a page is neither derived nor complete, the axes stay as they are.
    if (Derived) FitAxesToData();
    else if (Complete) SetAxesFrom(Record.Param);
}

void TSpectrumPage::SetAxesFrom(const TSpectrumExamParam& p) {
    // A scratch record carries p and the page's quantity, so the y title describes p and not
    // Record.Param.
    TSpectrumRecord titled;
    titled.Param = p;
    titled.Quantity = Record.Quantity;
    // Wavelengths are kept in tenths of a nanometre and the second argument is a span. WaveMin
    // 2000 and WaveMax 11000 give an axis from 200 with a span of 900.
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
        // NaN and infinite values are skipped; if no value is finite, lo and hi stay 0.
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
