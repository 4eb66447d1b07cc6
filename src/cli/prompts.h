#pragma once
// Prompts of a run on the command line. Where a window would show a prompt
// dialog (put the reference in, set a cell or the wavelength by hand, put
// the black block in), the dialog's text goes to stderr and the run waits
// for Enter on stdin; with --yes it continues at once.

#include <QString>
#include <QStringList>

#include "instrument/exam.h"

namespace absorbix::cli {

// Removes every --yes (or -y) from args; true when there was one.
bool TakeYesOption(QStringList& args);

// The text the prompt dialog shows for a message; empty for a message that
// is no prompt.
QString PromptText(const ExamMessage& m);

enum class PromptAnswer {
    NotAPrompt,  // the message is for the caller
    Resumed,     // the prompt was answered and the run resumed
    Aborted,     // Ctrl-C, or stdin ended before Enter: the run must stop
};

class PromptResponder {
public:
    explicit PromptResponder(bool yes) : yes_(yes) {}
    // Answers m if it is a prompt of `exam`.
    PromptAnswer answer(TExam& exam, const ExamMessage& m);
    // A request of the command itself between runs ("put the next standard
    // in"): printed, then Enter awaited unless --yes. False when the
    // command must stop (Ctrl-C, or stdin ended).
    bool ask(const QString& text);
    bool yes() const { return yes_; }

private:
    // Waits for a line on stdin; false on end of input or Ctrl-C.
    bool waitForEnter();
    bool yes_;
};

}  // namespace absorbix::cli
