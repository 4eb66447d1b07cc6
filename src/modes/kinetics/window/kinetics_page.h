#pragma once
// One kinetics page of the kinetics window: a curve page of the kit
// (kit/curve_page.h) with time in seconds as x, holding a kinetics record.
//
// While a run measures, each point is appended to the record and drawn at
// once (AppendPoint): one plot point, and one table row written with the
// others of the same event-loop turn (FlushRows). The time axis grows when
// a reading arrives past its end. A loaded or derived page gets its whole
// record and is drawn from it (SetRecord / Redraw).
//
// A page of several cells holds their blocks one after the other in its
// record and table.

#include <QString>

#include "kit/curve_page.h"
#include "modes/kinetics/kinetics_record.h"

namespace absorbix {

// The title of the time axis and of the time columns in the interface
// language ("Time(s)", with the language file "时间(s)").
QString TimeAxisText();

class TKineticsPage : public TCurvePage {
    Q_OBJECT
public:
    // The page takes no ownership of the widgets.
    TKineticsPage(TMeasurementPlot* plot, ResultsGrid* table, const QString& caption, QObject* parent = nullptr);

    TKineticsRecord Record;
    const TKineticsExamParam* Param() const { return Complete ? &Record.Param : nullptr; }
    void SetParam(const TKineticsExamParam& p) {
        Record.Param = p;
        Complete = true;
    }
    QString Caption() const override { return Record.Caption; }
    void SetCaption(const QString& caption) override { Record.Caption = caption; }

    void AppendPoint(const TExamPoint& point);
    void SetRecord(TKineticsRecord record);
    void Redraw();
    void Clear() override;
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

protected:
    QString XText(double x) const override { return TimeText(x); }

private:
    // Widens the time axis to keep `x` in view.
    void growTimeAxis(double x);
    // The channel of point i: a page of several cells draws each cell's
    // block of readings as its own curve (channel 0 the first cell, the
    // others after the marker channel).
    int blockChannel(int i);
};

}  // namespace absorbix
