#pragma once
// The plot of a measurement page: channels of (x, y) points, axes given as
// minimum and span, a data cursor on channel 0, zoom, autosize, rectangle
// selection and the picture of the plot. What x is (a wavelength, a time, a
// concentration) is the page's to say through setXQuantity: the axis title
// and how the cursor readout writes an x value.
//
// Channels are the plot's graphs in order. A spectrum page has two:
// channel 0 the spectrum (blue circles of size 3 on a line), channel 1 the
// peak markers (black circles, no line). Points stream in with addPoint:
// the data is appended and one replot is queued for the next event loop
// turn, so a fast scan costs one repaint per turn, not per point.
//
// Texts tied to points (peak marks, TPlotLabel) are laid out at every
// replot: inside the plot area and never over one another
// (plot_label_layout.h). The cursor readout stays inside the plot area too
// and writes its values with the digits of the page's table.

#include <QColor>
#include <QImage>
#include <functional>
#include <qcustomplot.h>

namespace absorbix {

class TPlotLabel;

class TMeasurementPlot : public QCustomPlot {
    Q_OBJECT
public:
    explicit TMeasurementPlot(QWidget* parent = nullptr);

    // ---- channels ----
    int channelCount() const { return graphCount(); }
    QCPGraph* channel(int index) const { return index >= 0 && index < graphCount() ? graph(index) : nullptr; }
    // A channel drawn as a line with circle markers of `markerSize` (0: no
    // markers). Returns its index.
    int addChannel(const QString& title, const QColor& color, int markerSize = 0);
    // A channel of markers only (the peak markers).
    int addMarkerChannel(const QString& title, const QColor& color, int markerSize = 6);
    // Removes every channel from `first` on.
    void removeChannelsFrom(int first);
    // Appends one point and queues a replot. When `trackY` is set the y axis
    // grows to keep the point in view.
    void addPoint(int channel, double x, double y, bool trackY = true);
    void clearChannel(int channel);
    int pointCount(int channel) const;

    // What the x axis shows: its title and how a value is written in the
    // cursor readout (`format`, else `decimals` decimals).
    struct XQuantity {
        QString title;
        int decimals = 2;
        std::function<QString(double)> format;
    };
    void setXQuantity(const XQuantity& quantity);
    const XQuantity& xQuantity() const { return xQuantity_; }
    QString xText(double x) const;
    // Decimals of a y value in the cursor readout (the table's); below 0
    // six significant digits.
    void setYDecimals(int decimals) { yDecimals_ = decimals; }
    int yDecimals() const { return yDecimals_; }
    QString yText(double y) const;

    // ---- texts tied to points ----
    // A label at (x, y), above the point or below it; the plot owns it
    // (removeItem deletes it).
    TPlotLabel* addPointLabel(double x, double y, const QString& text, bool above);
    // Widens the y range, never narrows it, so that the labels of the
    // highest and lowest points fit between their points and the frame.
    void makeRoomForLabels();

    // ---- axes ----
    void setXAxis(double minimum, double span, const QString& title);
    void setYAxis(double minimum, double span, const QString& title);
    void zoomIn();
    void zoomOut();
    // Both axes to the data of the visible channels, with room for the
    // labels of the highest and lowest points.
    void autosize();
    // "Select": dragging a rectangle zooms into it (instead of panning).
    void setSelectMode(bool on);
    bool selectMode() const { return selectMode_; }

    // ---- data cursor (on channel 0) ----
    // Shows the cursor on the middle point, or hides it.
    void setCursorVisible(bool on);
    bool cursorVisible() const;
    int cursorIndex() const { return cursorIndex_; }
    void setCursorIndex(int index);
    void moveCursor(int delta) { setCursorIndex(cursorIndex_ + delta); }
    // The readout beside the cursor ("x, y") and the same for a status
    // line ("<x title>: x   <y title>: y"); empty without a cursor.
    QString cursorReadout() const;
    QString cursorStatusText() const;
    QCPItemText* cursorLabel() const { return cursorLabel_; }

    // The plot as a picture of its current size, as the screen shows it.
    QImage image();
    // The plot for a printed page: drawn `width` x height pixels of the
    // page's layout (96 per inch; the height keeps the widget's proportions
    // within limits) at kPrintScale times as many pixels, without the data
    // cursor and without a selection rectangle.
    static constexpr double kPrintScale = 3.125;  // 300 dpi
    QImage printImage(int width);
    void copyToClipboard();

signals:
    void cursorMoved(int index, double x, double y);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int nearestIndex(double x) const;
    void placeCursor();
    // After each layout: the labels' and the readout's places.
    void layOutTexts();

    QCPItemTracer* cursor_ = nullptr;
    QCPItemText* cursorLabel_ = nullptr;
    int cursorIndex_ = -1;
    bool draggingCursor_ = false;
    bool selectMode_ = false;
    XQuantity xQuantity_;
    int yDecimals_ = -1;
};

}  // namespace absorbix
