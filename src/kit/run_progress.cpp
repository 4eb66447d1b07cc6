/*
 * Shows a run's progress as a bar and a label that stay hidden until a run begins. begin resets
 * the step count and the clock; each step recomputes the percent and the time left from the
 * entries done and still queued; finish shows 100 % and cancel hides the widget. track turns run
 * messages into those calls, taking the remaining count from the run's queue size.
 */
#include "kit/run_progress.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>

#include "instrument/exam.h"
#include "instrument/exam_messages.h"
#include "kit/language_file.h"

namespace absorbix {

RunProgress::RunProgress(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("runProgress"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    bar_ = new QProgressBar(this);
    bar_->setObjectName(QStringLiteral("pbRun"));
    bar_->setRange(0, 100);
    bar_->setTextVisible(true);
    bar_->setMaximumWidth(220);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("lblProgress"));
    layout->addWidget(bar_);
    layout->addWidget(label_);
    setVisible(false);
}

QString RunProgress::DurationText(qint64 seconds) {
    seconds = std::max<qint64>(0, seconds);
    // For 3725 s: h = 1, m = 62 % 60 = 2, s = 5, which gives "1:02:05"; below an hour the hours
    // field is left out.
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    return h > 0 ? QString::asprintf("%lld:%02lld:%02lld", h, m, s) : QString::asprintf("%lld:%02lld", m, s);
}

void RunProgress::begin() {
    done_ = 0;
    running_ = true;
    clock_.start();
    // A negative time left blanks the label, because no step has given a rate yet.
    show(0, -1);
    setVisible(true);
}

void RunProgress::stepDone(int remaining) {
    if (!running_) return;
    ++done_;
    const int total = done_ + std::max(0, remaining);
    // Never 100 % before the run says it has ended.
    const int percent = std::min(99, done_ * 100 / std::max(1, total));
    // The time left is the mean time per step so far multiplied by the steps still queued: 30 000
    // ms over 3 done with 6 queued gives 30000*6/3/1000 = 60 s.
    const qint64 left = clock_.elapsed() * std::max(0, remaining) / std::max(1, done_) / 1000;
    // Taking the larger of this and the last percent keeps the bar from moving back when the queue
    // grows between steps.
    show(std::max(percent_, percent), left);
}

void RunProgress::finish() {
    if (!running_) return;
    running_ = false;
    show(100, 0);
}

void RunProgress::cancel() {
    running_ = false;
    setVisible(false);
}

void RunProgress::track(const ExamMessage& m, const TExam& run) {
    switch (m.id) {
    case WM_EXAM_STEP: stepDone(static_cast<int>(run.QueueSize())); break;
    case WM_EXAM_DONE: finish(); break;
    case WM_EXAM_LINK_LOST: cancel(); break;
    default: break;
    }
}

void RunProgress::show(int percent, qint64 secondsLeft) {
    percent_ = percent;
    bar_->setValue(percent);
    label_->setText(secondsLeft < 0 ? QString()
                                    : UiText2(QStringLiteral("%1 left"), QStringLiteral("剩余 %1"))
                                          .arg(DurationText(secondsLeft)));
}

QString RunProgress::text() const { return QStringLiteral("%1 % %2").arg(percent_).arg(label_->text()).trimmed(); }

}  // namespace absorbix
