#pragma once
// Drives a window's repeat series (TRepeatSeries) on the event loop: after
// each scan the window asks scanEnded(); when another scan follows, the wait
// of the series' interval runs on a timer (the window stays live, Stop ends
// the series during the wait) and nextScan is emitted when it is over.

#include <QObject>

#include "records/repeat_series.h"

class QTimer;

namespace absorbix {

class SeriesTimer : public QObject {
    Q_OBJECT
public:
    explicit SeriesTimer(QObject* parent);

    // A new series: the first scan is starting.
    void begin(const TRepeatSeries& series) { series_ = series; }
    const TRepeatSeries& series() const { return series_; }
    // The running scan ended: moves the series on and, when another scan
    // follows, starts the wait before it. False when the series is done.
    bool scanEnded();
    bool waiting() const;
    // Ends the wait; no nextScan follows.
    void stop();

signals:
    void nextScan();

private:
    TRepeatSeries series_;
    QTimer* timer_;
};

}  // namespace absorbix
