#pragma once
// The processing side of the spectrum window (TFormSpectrumScan): peak and
// valley picking with its marks and table, spectrum conversion into a new
// page, arithmetic between pages, the overlay choice, the channel colours
// and clicks on the overlay legend. One object per window, a child of it,
// made on first use (TSpectrumProcessing::Of); the window's processing
// commands and its run messages come here.
//
// Peak marks are the page record's Peaks (found by FindPeaks over the
// record, in the order found); the page draws them, and peak table row i
// lists mark i of the page picked last. Conversions and arithmetic make new
// pages from records (ConvertRecord, CombineRecords): nothing is read back
// from a plot.
//
// Everything runs on the user-interface thread.

#include <QObject>
#include <vector>

#include "modes/spectrum/window/form_peak_picking.h"
#include "modes/spectrum/window/form_spectrum_conversion.h"
#include "modes/spectrum/spectrum_record.h"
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
    // Gives a page its peak marks, draws them and lists them in the peak
    // table (what peak picking does with the marks it found).
    void ShowMarks(TSpectrumPage* page, std::vector<TPeakMark> marks);
    // The window closed page `index`: marks and sources follow the pages
    // that move up.
    void PageRemoved(int index);
    // A click on overlay channel `channel` in the legend: 0 shows every
    // channel, k > 0 shows only channel k besides channel 0.
    void LegendClicked(int channel);

    // ---- state ----
    TPeakPickingSettings Pick;       // PickThreshold, PickWidth, PickDock, PickSelection
    int SourcePage = -1;             // page the last conversion read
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

    void setShown(TSpectrumPage* page, int i, bool shown);
    // The page picked last, while its marks are those the table lists.
    TSpectrumPage* pickedPage();
    void onLegendClick(QCPLegend* legend, QCPAbstractLegendItem* item, QMouseEvent* event);
    // A new page for a derived record, drawn and scaled from it.
    void openDerivedPage(TSpectrumRecord record);

    TFormSpectrumScan* w_;
    int pickedPage_ = -1;
    bool allMarked_ = true;
};

}  // namespace absorbix
