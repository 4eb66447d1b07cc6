#pragma once
// One spectrum page of the spectrum window: a plot page and a table page of
// the same index (kept together by the window's PageSet) and the page's
// record, the one source of what the page shows, saves, prints and exports.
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
//
// The table has two fixed header rows ("Result" merged over the three
// columns, then "No.", "Wavelength(nm)", "Value").

#include <QObject>
#include <QString>
#include <QVector>

#include "modes/spectrum/spectrum_record.h"

class QCPItemText;
class QTimer;

namespace absorbix {

class ResultsGrid;
class TMeasurementPlot;

class TSpectrumPage : public QObject {
    Q_OBJECT
public:
    static constexpr int kSpectrumChannel = 0;
    static constexpr int kMarkerChannel = 1;
    static constexpr int kHeaderRows = 2;

    // The page takes no ownership of the widgets: they live in the window's
    // page controls.
    TSpectrumPage(TMeasurementPlot* plot, ResultsGrid* table, const QString& caption, QObject* parent = nullptr);

    // ---- the record ----
    TSpectrumRecord Record;
    // Whether Record.Param describes the page's data: set when its scan
    // starts (a multi-cell page), ends, or when it is loaded or derived.
    bool Complete = false;
    // The page holds data that no file has: a finished or stopped scan, a
    // derived page. Saving it (by hand or automatically) clears it.
    bool Unsaved = false;
    // Made by a conversion or arithmetic: its axes fit its data (the display
    // range it inherits was set for another quantity).
    bool Derived = false;
    const TSpectrumExamParam* Param() const { return Complete ? &Record.Param : nullptr; }
    void SetParam(const TSpectrumExamParam& p) {
        Record.Param = p;
        Complete = true;
    }
    const QString& Caption() const { return Record.Caption; }
    void SetCaption(const QString& caption) { Record.Caption = caption; }

    // Appends a measured point to the record and draws it in the record's
    // data mode and decimals: one plot point and one queued table row.
    void AppendPoint(const TExamPoint& point);
    // Replaces the whole record and draws it.
    void SetRecord(TSpectrumRecord record);
    // Draws channel 0 and the table from the record, then the marks.
    void Redraw();
    // Draws the record's peak marks (markers and annotations).
    void DrawMarks();
    // Writes the queued rows into the grid.
    void FlushRows();
    // Data rows of the table (queued rows included).
    int RowCount() const;
    // Whether the page holds data (a new scan then opens a new page).
    bool HoldsData() const { return RowCount() > 0; }
    // Empties the record's points and marks, the plot and the table.
    void Clear();
    // Axes from the record's parameters (ResetAxes) or a given record:
    // x WaveMin/10 over (WaveMax-WaveMin)/10, y ResultMin .. ResultMax; a
    // derived page fits its data instead. Titles name the quantity.
    void ResetAxes();
    void FitAxesToData();
    void SetAxesFrom(const TSpectrumExamParam& p);

    // The two-row header of a page table.
    static void LayoutTable(ResultsGrid* table);
    static QString WaveText(double nm) { return QString::asprintf("%4.2f", nm); }
    static QString ValueText(double value, int decimals);

    TMeasurementPlot* Plot = nullptr;
    ResultsGrid* Table = nullptr;
    QVector<QCPItemText*> Annotations;  // one per record peak, in the record's order

private:
    void queueRow(double x, double y, int decimals);
    struct Row {
        double x, y;
        int decimals;
    };
    QVector<Row> pending_;
    int written_ = 0;  // data rows in the grid
    QTimer* flush_ = nullptr;
};

}  // namespace absorbix
