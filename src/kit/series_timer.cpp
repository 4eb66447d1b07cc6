/*
 * Wraps a single-shot timer that emits nextScan once the series' interval has passed after a scan
 * ends.
 */
#include "kit/series_timer.h"

#include <QTimer>

namespace absorbix {

SeriesTimer::SeriesTimer(QObject* parent) : QObject(parent), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &SeriesTimer::nextScan);
}

bool SeriesTimer::scanEnded() {
    const bool more = series_.HasNext();
    series_.Advance();
    // The interval is in seconds, and QTimer takes milliseconds.
    if (more) timer_->start(series_.IntervalSeconds() * 1000);
    return more;
}

bool SeriesTimer::waiting() const { return timer_->isActive(); }

void SeriesTimer::stop() { timer_->stop(); }

}  // namespace absorbix
