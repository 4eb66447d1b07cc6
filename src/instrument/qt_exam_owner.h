#pragma once
// Delivers a run's messages as a Qt signal on the receiver's thread: the
// worker posts, the window's event loop delivers (queued, in order).

#include <QEvent>
#include <QObject>

#include "instrument/exam_owner.h"

namespace absorbix {

class ExamMessageEvent : public QEvent {
public:
    static QEvent::Type eventType();
    explicit ExamMessageEvent(ExamMessage m) : QEvent(eventType()), message(std::move(m)) {}
    ExamMessage message;
};

class QtExamOwner : public QObject, public ExamOwner {
    Q_OBJECT
public:
    explicit QtExamOwner(QObject* parent = nullptr) : QObject(parent) {}
    void postExamMessage(const ExamMessage& message) override;

signals:
    void examMessage(const absorbix::ExamMessage& message);

protected:
    bool event(QEvent* e) override;
};

}  // namespace absorbix

Q_DECLARE_METATYPE(absorbix::ExamMessage)
