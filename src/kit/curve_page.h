#pragma once
// One page of a curve window (kit/curve_window.h): a plot page and a table
// page of the same index, kept together by the window's PageSet, and the
// page's record, which the page of each mode holds and which is the one
// source of what the page shows, saves, prints and exports.
//
// What every curve page does alike lives here:
//  - the table's rows: while a run measures, each point queues one row
//    ("No.", x, value) and the rows of one event-loop turn are written
//    together (FlushRows); a whole record is queued at once on a redraw;
//  - the table's two fixed header rows ("Result" merged over the three
//    columns, then "No.", the x column's title, "Value");
//  - the marks: one marker point and one label per mark, in the record's
//    order, so mark i, label i and peak table row i stay together;
//  - the flags the window's close and save rules read (Complete, Unsaved).
// Channel 0 of the plot is the curve, channel 1 the markers.

#include <QObject>
#include <QString>
#include <QVector>

class QCPItemText;
class QTimer;

namespace absorbix {

class ResultsGrid;
class TMeasurementPlot;

class TCurvePage : public QObject {
    Q_OBJECT
public:
    static constexpr int kCurveChannel = 0;
    static constexpr int kMarkerChannel = 1;
    static constexpr int kHeaderRows = 2;

    // What the x column and axis of a page show.
    struct XColumn {
        QString title;  // table header
        int width = 100;
        int decimals = 2;   // of the cursor readout
        QString axisTitle;  // of the cursor readout, when it differs from the header
    };

    // The page takes no ownership of the widgets: they live in the window's
    // page controls. A plot without channels gets the curve (`curveName`,
    // blue circles of size 3 on a line) and the marker channel.
    TCurvePage(TMeasurementPlot* plot, ResultsGrid* table, const QString& curveName, const XColumn& x,
               QObject* parent = nullptr);

    // Whether the record's parameters describe the page's data: set when its
    // run starts or ends, or when it is loaded or derived.
    bool Complete = false;
    // The page holds data that no file has: a finished or stopped run, a
    // derived page. Saving it (by hand or automatically) clears it.
    bool Unsaved = false;

    virtual QString Caption() const = 0;
    virtual void SetCaption(const QString& caption) = 0;

    // Writes the queued rows into the grid.
    void FlushRows();
    // Data rows of the table (queued rows included).
    int RowCount() const;
    // Whether the page holds data (a new run then opens a new page).
    bool HoldsData() const { return RowCount() > 0; }
    // Empties the record's points and marks, the plot and the table.
    virtual void Clear() = 0;

    // The two-row header of a page table.
    static void LayoutTable(ResultsGrid* table, const XColumn& x);

    TMeasurementPlot* Plot = nullptr;
    ResultsGrid* Table = nullptr;
    QVector<QCPItemText*> Annotations;  // one per record mark, in the record's order

protected:
    // A mark as drawn: where its label sits, its text, whether it is a peak
    // (label above) or a valley (below), and whether it is shown.
    struct MarkLabel {
        double x = 0, y = 0;        // the label's place (the table's rounded values)
        double pointX = 0, pointY = 0;  // the marker's place (the mark's own values)
        QString text;
        bool peak = true;
        bool shown = true;
    };
    // Queues one table row; the x column is written by XText.
    void queueRow(double x, double y, int decimals);
    // Empties the table's data rows, written and queued.
    void clearRows();
    // Draws the marks: markers in channel 1 for the shown ones, one label
    // each (hidden for the hidden ones).
    void drawMarkLabels(const QVector<MarkLabel>& marks);
    // The table's text of an x value.
    virtual QString XText(double x) const = 0;

private:
    struct Row {
        double x, y;
        int decimals;
    };
    QVector<Row> pending_;
    int written_ = 0;  // data rows in the grid
    QTimer* flush_ = nullptr;
    XColumn column_;
};

}  // namespace absorbix
