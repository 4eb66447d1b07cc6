#pragma once
// A run together with the QObject that delivers its messages on the owner's
// thread. Every window and dialog that drives the instrument owns its runs
// through one of these: `create` makes the run and its message receiver,
// `release` ends the worker, closes the port and frees both. A message that
// was already posted when the run is released is dropped with the receiver.

#include <QObject>
#include <memory>
#include <utility>

#include "instrument/exam.h"
#include "instrument/qt_exam_owner.h"

namespace absorbix {

class RunOwner {
public:
    RunOwner() = default;
    ~RunOwner() { release(); }
    RunOwner(const RunOwner&) = delete;
    RunOwner& operator=(const RunOwner&) = delete;

    // Creates the message receiver (a child of `parent`) and the run that
    // posts to it; messages go to `slot` of `receiver`. Arguments after the
    // slot go to the run's constructor after its owner. A run made before
    // is released first.
    template <class Exam, class Receiver, class Slot, class... Extra>
    Exam* create(QObject* parent, std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                 Receiver* receiver, Slot slot, Extra&&... extra) {
        release();
        owner_ = new QtExamOwner(parent);
        QObject::connect(owner_, &QtExamOwner::examMessage, receiver, slot);
        auto exam = std::make_unique<Exam>(std::move(port), std::move(instrument), owner_,
                                           std::forward<Extra>(extra)...);
        Exam* raw = exam.get();
        exam_ = std::move(exam);
        return raw;
    }

    TExam* exam() const { return exam_.get(); }
    template <class Exam>
    Exam* as() const {
        return static_cast<Exam*>(exam_.get());
    }
    explicit operator bool() const { return exam_ != nullptr; }
    TExam* operator->() const { return exam_.get(); }

    // Start for a new or stopped run, Restart for one that finished and
    // keeps its worker.
    bool startOrRestart() {
        if (!exam_) return false;
        const auto state = exam_->ExamState.load();
        return state == esCreated || state == esStopped ? exam_->Start() : exam_->Restart();
    }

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
