#pragma once
// Waiting in GUI tests: keep the event loop turning (queued run messages,
// timers) until a condition holds or the time runs out.

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <functional>

namespace absorbix::test {

// True once `done` holds; false when `ms` pass first.
inline bool WaitFor(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

// Handles events for `ms` milliseconds.
inline void Pump(int ms = 30) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

}  // namespace absorbix::test
