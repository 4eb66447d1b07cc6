#pragma once
// The processing side of the spectrum window (TFormSpectrumScan): peak and
// valley picking with its marks and table, spectrum conversion into a new
// page, arithmetic between pages, the overlay choice, the channel colours
// and clicks on the overlay legend. One object per window, a child of it,
// made on first use (TSpectrumProcessing::Of); the window's processing
// commands and its run messages come here.
//
// Peak marks: page i's marker channel holds one marker per shown peak;
// each found peak or valley is kept here with its position and whether it
// is shown, in the order found, so that mark i, the page's annotation i and
// peak table row i stay together whatever the plot does with the order of
// its points.
//
// Everything runs on the user-interface thread.

#include <QHash>
#include <QObject>
#include <QVector>

#include "instrument/exam_messages.h"
#include "modes/spectrum/window/form_peak_picking.h"
#include "modes/spectrum/window/form_spectrum_conversion.h"
#include "records/exam_point.h"

class QCPAbstractLegendItem;
class QCPLegend;
class QMouseEvent;

namespace absorbix {

class TFormSpectrumScan;
class TSpectrumPage;
class TSysSettings;

class TSpectrumProcessing : public QObject {
    Q_OBJECT
public:
    // The window's processing object (made when missing).
    static TSpectrumProcessing* Of(TFormSpectrumScan* window);

    // ---- commands (the window has applied its busy rule) ----
    void PeakPicking();
    void Conversion();
    void Arithmetic();
    void Overlay();
    // `settings` receives the colour list (may be null: then only the
    // program's list changes).
    void ChannelColor(TSysSettings* settings);
    void Mark();
    void AllMark();
    // WM_PEAK_FOUND, WM_VALLEY_FOUND, WM_NO_PEAK, WM_ABS_T_DONE and
    // WM_TRANSFORM_DONE; true when handled.
    bool HandleMessage(const ExamMessage& m);
    // A click on overlay channel `channel` in the legend: 0 shows every
    // channel, k > 0 shows only channel k besides channel 0.
    void LegendClicked(int channel);

    // ---- state ----
    TPeakPickingSettings Pick;       // PickThreshold, PickWidth, PickDock, PickSelection
    int SourcePage = -1;             // page the last conversion read
    TExamPointList ConversionTarget; // copies handed to the last conversion
    bool AllMarked() const { return allMarked_; }
    // Whether mark i of a page is shown; false for an unknown mark.
    bool MarkShown(const TSpectrumPage* page, int i) const;
    int MarkCount(const TSpectrumPage* page) const;
    // Page whose peaks the peak table lists (-1 before the first picking).
    int PickedPage() const { return pickedPage_; }

    // ---- rules kept apart for tests ----
    // A value rounded the way the marks show it: formatted with `decimals`
    // decimals (2 to 5) and read back.
    static double Rounded(double value, int decimals);
    // Caption of a converted page: "<source>--" + "ABS<--->T%", "Log",
    // "Reciprocal", "Smooth" or "<order>-Derivative".
    static QString ConversionCaption(const QString& source, const TConversionChoice& c);
    // Parameter record of a converted page.
    static TSpectrumExamParam DerivedParam(const TSpectrumExamParam& source, TConversionKind kind);
    // Copies of the points for a conversion: X, gains, Reference, Sample
    // and Ratio.
    static TExamPointList TargetCopies(const TExamPointList& points);

private:
    // The current page when it is a spectrum with data; otherwise tells the
    // user why not and gives null.
    TSpectrumPage* SpectrumPageForCommand();
    explicit TSpectrumProcessing(TFormSpectrumScan* window);

    struct PeakMark {
        double x = 0, y = 0;
        bool shown = true;
    };

    void onPeak(const ExamMessage& m, bool peak);
    void onConversionDone(bool absT);
    void setShown(TSpectrumPage* page, int i, bool shown);
    void rebuildMarkers(TSpectrumPage* page);
    QVector<PeakMark>* marksOf(TSpectrumPage* page);
    void onLegendClick(QCPLegend* legend, QCPAbstractLegendItem* item, QMouseEvent* event);

    TFormSpectrumScan* w_;
    QHash<const TSpectrumPage*, QVector<PeakMark>> marks_;
    int pickedPage_ = -1;
    bool pickDock_ = true;  // the dock flag of the picking whose answers are coming
    bool allMarked_ = true;
    bool conversionPending_ = false;
    TConversionChoice conversion_;
};

}  // namespace absorbix
