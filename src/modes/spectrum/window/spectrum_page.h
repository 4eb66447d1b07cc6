#pragma once
// One spectrum page of the spectrum window: a plot page and a table page of
// the same index, the points the page shows and the parameter record the
// spectrum was measured (or loaded, or derived) with.
//
// How processing steps build on pages (TFormSpectrumScan owns the pages):
//  - A derived spectrum (conversion, arithmetic) is an ordinary page:
//    TFormSpectrumScan::OpenPage() adds the plot and table pages and makes
//    the new page current; the points posted as WM_EXAM_POINT then land on
//    it through AddPoint (plot channel 0 and one table row). When the
//    operation is done, set Points and Param of the page and call
//    ResetAxes(). Such a page is saved, printed, picked and converted like
//    a measured one.
//  - The overlay plot (graphic page "Data") is TFormSpectrumScan::
//    OverlayPlot(). Channel 0 is always there; overlay channels are added
//    with TFormSpectrumScan::AddOverlayChannel(title) (coloured from the
//    channel colour list) and filled with TMeasurementPlot::addPoint; remove
//    them with OverlayPlot()->removeChannelsFrom(1).
//  - Peak markers go into channel kMarkerChannel of the page's plot
//    (TMeasurementPlot::addPoint(kMarkerChannel, x, y, false)); annotations
//    are QCPItemText items of the plot, kept by the caller in Annotations
//    so that marker i, annotation i and peak table row i stay together.
//  - Points of channel 0 are read back with Plot->channel(0)->data().
//
// The table has two fixed header rows ("Result" merged over the three
// columns, then "No.", "Wavelength(nm)", "Value"); rows are appended in
// batches: AddPoint queues the row and the rows are written to the grid on
// the next event loop turn (FlushRows writes them at once).

#include <QObject>
#include <QString>
#include <QVector>
#include <optional>

#include "modes/spectrum/spectrum_param.h"
#include "records/exam_point.h"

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

    // Adds (x nm, y) to channel 0 and queues a table row with the
    // wavelength as "%4.2f" and the value with `decimals` decimals.
    void AddPoint(double x, double y, int decimals);
    // Writes the queued rows into the grid.
    void FlushRows();
    // Data rows of the table (queued rows included).
    int RowCount() const;
    // Whether the table holds data (a new scan then opens a new page).
    bool HoldsData() const { return RowCount() > 0; }
    // Empties channels 0 and 1, the annotations and the table's data rows.
    void Clear();
    // Axes from the parameter record: x WaveMin/10 over (WaveMax-WaveMin)/10
    // titled "Wavelength", y ResultMin .. ResultMax titled with the mode.
    void ResetAxes();
    void SetAxesFrom(const TSpectrumExamParam& p);
    // The caption of the two tab pages.
    void SetCaption(const QString& caption) { Caption = caption; }

    // The two-row header of a page table.
    static void LayoutTable(ResultsGrid* table);
    static QString WaveText(double nm) { return QString::asprintf("%4.2f", nm); }
    static QString ValueText(double value, int decimals);

    QString Caption;
    TExamPointList Points;                   // the points the page shows
    std::optional<TSpectrumExamParam> Param; // set at the end of its scan, load or derivation
    TMeasurementPlot* Plot = nullptr;
    ResultsGrid* Table = nullptr;
    QVector<QCPItemText*> Annotations;       // peak annotations, in marker order

private:
    struct Row {
        double x, y;
        int decimals;
    };
    QVector<Row> pending_;
    int written_ = 0;  // data rows in the grid
    QTimer* flush_ = nullptr;
};

}  // namespace absorbix
