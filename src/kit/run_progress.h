#pragma once
// Progress of a window's run in its status area: a bar with the percent
// done and the time left. A run reports each queue entry it has done
// (WM_EXAM_STEP); the share done is the entries done over those done and
// still queued, and the time left follows from the time per entry so far.

#include <QElapsedTimer>
#include <QWidget>

class QLabel;
class QProgressBar;

namespace absorbix {

struct ExamMessage;
class TExam;

class RunProgress : public QWidget {
    Q_OBJECT
public:
    explicit RunProgress(QWidget* parent = nullptr);

    // A run starts.
    void begin();
    // One more entry done, `remaining` still queued.
    void stepDone(int remaining);
    // The run ended: 100 %.
    void finish();
    // The run was stopped or failed: the bar goes away.
    void cancel();
    // Follows a message of `run`: a step done, the end, a lost link. Every
    // other message is left alone.
    void track(const ExamMessage& m, const TExam& run);

    int percent() const { return percent_; }
    QString text() const;
    bool running() const { return running_; }

    // "0:42" for 42 s, "12:05" for 725 s, "1:02:03" beyond an hour.
    static QString DurationText(qint64 seconds);

private:
    void show(int percent, qint64 secondsLeft);

    QProgressBar* bar_;
    QLabel* label_;
    QElapsedTimer clock_;
    int done_ = 0;
    int percent_ = 0;
    bool running_ = false;
};

}  // namespace absorbix
