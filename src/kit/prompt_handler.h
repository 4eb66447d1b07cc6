#pragma once
// Answers what a run asks of the user while it measures: the prompts (put
// the reference or the sample in, move a cell or set a wavelength by hand,
// put the black block in) open their dialog and resume the run on OK; the
// wait messages show a non-modal box until the next answer arrives; a lost
// link or a run that cannot start closes the boxes and says why. Mode
// windows and service dialogs own one each.
//
// A prompt answered with Cancel leaves the run paused: the owner's Stop
// ends it.

#include <QObject>
#include <QPointer>

#include "instrument/exam_messages.h"
#include "kit/dialogs/prompt_dialog.h"

class QWidget;

namespace absorbix {

class TExam;

class PromptHandler : public QObject {
    Q_OBJECT
public:
    struct Options {
        // The sample-position prompt names the cell only while cell
        // correction is on (measurement windows); otherwise always (the
        // cell-correction run itself).
        bool cellNumbersOnlyWithCorrection = true;
    };

    explicit PromptHandler(QWidget* parent);
    PromptHandler(QWidget* parent, Options options);

    // Handles a prompt or wait message of `run`; true when `m` was one.
    bool handle(const ExamMessage& m, TExam& run);
    // Closes the wait boxes (an answer or the run's end arrived).
    void closeWaitBoxes();
    // The run lost its link: closes the boxes and shows the reason.
    void linkLost(const ExamMessage& m);
    // A run could not start: shows its reason. Always false, so a caller can
    // `return prompts.startFailed(run);`.
    bool startFailed(const TExam& run);
    bool waitBoxShown() const { return zeroingBox_ || waitBox_; }

private:
    bool ask(TPromptDialog& dialog, TExam& run);
    template <class Box>
    void showOnce(QPointer<TPromptDialog>& box);

    QWidget* parent_;
    Options options_;
    QPointer<TPromptDialog> zeroingBox_;
    QPointer<TPromptDialog> waitBox_;
};

}  // namespace absorbix
