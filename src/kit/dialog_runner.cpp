/*
 * Keeps one runner for the whole process in a function-local static. RunDialog calls that runner
 * when it is set and otherwise falls back to the dialog's own exec().
 */
#include "kit/dialog_runner.h"

#include <QDialog>

namespace absorbix {
namespace {

DialogRunner& Runner() {
    static DialogRunner runner;
    return runner;
}

}  // namespace

void SetDialogRunner(DialogRunner runner) { Runner() = std::move(runner); }

int RunDialog(QDialog& dialog) { return Runner() ? Runner()(dialog) : dialog.exec(); }

}  // namespace absorbix
