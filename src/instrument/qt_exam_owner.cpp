/*
 * Posts each run message to this object as a custom Qt event. Qt delivers it on the object's
 * thread, where event() re-emits it as the examMessage signal.
 */
#include "instrument/qt_exam_owner.h"

#include <QCoreApplication>

namespace absorbix {

QEvent::Type ExamMessageEvent::eventType() {
    // The function-local static registers the type once, so every call returns the same value.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

void QtExamOwner::postExamMessage(const ExamMessage& message) {
    QCoreApplication::postEvent(this, new ExamMessageEvent(message));
}

bool QtExamOwner::event(QEvent* e) {
    if (e->type() == ExamMessageEvent::eventType()) {
        emit examMessage(static_cast<ExamMessageEvent*>(e)->message);
        return true;
    }
    return QObject::event(e);
}

}  // namespace absorbix
