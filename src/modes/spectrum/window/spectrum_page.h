#pragma once
// One spectrum page of the spectrum window: a curve page of the kit
// (kit/curve_page.h) with wavelength as x, holding a spectrum record.
//
// How the record reaches the widgets:
//  - while a scan runs, each measured point is appended to the record and
//    drawn at once (AppendPoint): one plot point and one table row, the rows
//    written in batches on the next event loop turn (FlushRows);
//  - a loaded, converted or combined page gets its whole record and is
//    drawn from it (SetRecord / Redraw);
//  - peak marks are the record's Peaks: DrawMarks draws the marker channel
//    and one annotation per shown mark, in the record's order, so mark i,
//    annotation i and peak table row i stay together.


#include <QString>

#include "kit/curve_page.h"
#include "modes/spectrum/spectrum_record.h"

namespace absorbix {

class TSpectrumPage : public TCurvePage {
    Q_OBJECT
public:
    static constexpr int kSpectrumChannel = kCurveChannel;

    // The page takes no ownership of the widgets: they live in the window's
    // page controls.
    TSpectrumPage(TMeasurementPlot* plot, ResultsGrid* table, const QString& caption, QObject* parent = nullptr);

    // ---- the record ----
    TSpectrumRecord Record;
    // Made by a conversion or arithmetic: its axes fit its data (the display
    // range it inherits was set for another quantity).
    bool Derived = false;
    const TSpectrumExamParam* Param() const { return Complete ? &Record.Param : nullptr; }
    void SetParam(const TSpectrumExamParam& p) {
        Record.Param = p;
        Complete = true;
    }
    QString Caption() const override { return Record.Caption; }
    void SetCaption(const QString& caption) override { Record.Caption = caption; }

    // Appends a measured point to the record and draws it in the record's
    // data mode and decimals: one plot point and one queued table row.
    void AppendPoint(const TExamPoint& point);
    // Replaces the whole record and draws it.
    void SetRecord(TSpectrumRecord record);
    // Draws channel 0 and the table from the record, then the marks.
    void Redraw();
    // Draws the record's peak marks (markers and annotations).
    void DrawMarks();
    // Empties the record's points and marks, the plot and the table.
    void Clear() override;
    // Axes from the record's parameters (ResetAxes) or a given record:
    // x WaveMin/10 over (WaveMax-WaveMin)/10, y ResultMin .. ResultMax; a
    // derived page fits its data instead. Titles name the quantity.
    void ResetAxes();
    void FitAxesToData();
    void SetAxesFrom(const TSpectrumExamParam& p);

    // The two-row header of a page table ("Wavelength(nm)" as x).
    static void LayoutTable(ResultsGrid* table);
    static QString WaveText(double nm) { return QString::asprintf("%4.2f", nm); }
    static QString ValueText(double value, int decimals);

protected:
    QString XText(double x) const override { return WaveText(x); }
};

}  // namespace absorbix
