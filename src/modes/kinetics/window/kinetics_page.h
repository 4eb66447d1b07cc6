#pragma once
// One kinetics page of the kinetics window: a plot page and a table page of
// the same index (kept together by the window's PageSet) and the page's
// record, the one source of what the page shows, saves, prints and exports.
//
// While a run measures, each point is appended to the record and drawn at
// once (AppendPoint): one plot point, and one table row written with the
// others of the same event-loop turn (FlushRows). The time axis grows when
// a reading arrives past its end. A loaded or derived page gets its whole
// record and is drawn from it (SetRecord / Redraw).
//
// The table has two fixed header rows ("Result" merged over the three
// columns, then "No.", "Time(s)", "Value"). A page of several cells
// holds their blocks one after the other in its record and table.

#include <QObject>
#include <QString>
#include <QVector>

#include "modes/kinetics/kinetics_record.h"

class QCPItemText;
class QTimer;

namespace absorbix {

class ResultsGrid;
class TMeasurementPlot;

// The title of the time axis and of the time columns in the interface
// language ("Time(s)", with the language file "时间(s)").
QString TimeAxisText();

class TKineticsPage : public QObject {
    Q_OBJECT
public:
    static constexpr int kCurveChannel = 0;
    static constexpr int kMarkerChannel = 1;
    static constexpr int kHeaderRows = 2;

    // The page takes no ownership of the widgets.
    TKineticsPage(TMeasurementPlot* plot, ResultsGrid* table, const QString& caption, QObject* parent = nullptr);

    TKineticsRecord Record;
    // Whether Record.Param describes the page's data (its run ended, or it
    // was loaded or derived).
    bool Complete = false;
    // Data no file has yet: a finished or stopped run, a derived page.
    bool Unsaved = false;
    const TKineticsExamParam* Param() const { return Complete ? &Record.Param : nullptr; }
    void SetParam(const TKineticsExamParam& p) {
        Record.Param = p;
        Complete = true;
    }
    const QString& Caption() const { return Record.Caption; }
    void SetCaption(const QString& caption) { Record.Caption = caption; }

    void AppendPoint(const TExamPoint& point);
    void SetRecord(TKineticsRecord record);
    void Redraw();
    void FlushRows();
    int RowCount() const;
    bool HoldsData() const { return RowCount() > 0; }
    void Clear();
    // Draws the record's peak marks (markers and labels), in the record's
    // order, so mark i, label i and peak table row i stay together.
    void DrawMarks();
    // x from 0 over TimeCount seconds ("Time(s)"), y ResultMin .. ResultMax.
    void ResetAxes();
    void SetAxesFrom(const TKineticsExamParam& p);

    static void LayoutTable(ResultsGrid* table);
    // The table's time: whole seconds, truncated.
    static QString TimeText(double seconds);
    static QString ValueText(double value, int decimals) { return QString::number(value, 'f', decimals); }

    TMeasurementPlot* Plot = nullptr;
    ResultsGrid* Table = nullptr;
    QVector<QCPItemText*> Annotations;

private:
    void queueRow(double x, double y, int decimals);
    // Widens the time axis to keep `x` in view.
    void growTimeAxis(double x);
    // The channel of point i: a page of several cells draws each cell's
    // block of readings as its own curve (channel 0 the first cell, the
    // others after the marker channel).
    int blockChannel(int i);
    struct Row {
        double x, y;
        int decimals;
    };
    QVector<Row> pending_;
    int written_ = 0;
    QTimer* flush_ = nullptr;
};

}  // namespace absorbix
