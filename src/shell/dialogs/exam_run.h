#pragma once
// A run owned by a dialog together with the QObject that delivers its
// messages on the dialog's thread. Release ends the worker and frees both.

#include <QObject>
#include <functional>
#include <memory>

#include "instrument/exam.h"
#include "instrument/qt_exam_owner.h"

namespace absorbix {

class DialogRun {
public:
    DialogRun() = default;
    ~DialogRun() { release(); }
    DialogRun(const DialogRun&) = delete;
    DialogRun& operator=(const DialogRun&) = delete;

    // Creates the message receiver (a child of `parent`) and, through
    // `make`, the run that posts to it. Messages go to `onMessage`.
    template <class Exam, class Receiver, class Slot>
    Exam* create(QObject* parent, std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                 Receiver* receiver, Slot slot) {
        release();
        owner_ = new QtExamOwner(parent);
        QObject::connect(owner_, &QtExamOwner::examMessage, receiver, slot);
        auto exam = std::make_unique<Exam>(std::move(port), std::move(instrument), owner_);
        Exam* raw = exam.get();
        exam_ = std::move(exam);
        return raw;
    }

    TExam* exam() const { return exam_.get(); }
    explicit operator bool() const { return exam_ != nullptr; }

    void release() {
        if (exam_) exam_->Release();
        exam_.reset();
        if (owner_) {
            owner_->disconnect();
            owner_->deleteLater();
            owner_ = nullptr;
        }
    }

private:
    std::unique_ptr<TExam> exam_;
    QtExamOwner* owner_ = nullptr;
};

}  // namespace absorbix
