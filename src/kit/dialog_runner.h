#pragma once
// Every modal dialog of the measurement windows, their service dialogs and
// the prompts of runs is run through RunDialog. Tests replace the runner to
// answer dialogs; the default is QDialog::exec().

#include <functional>

class QDialog;

namespace absorbix {

using DialogRunner = std::function<int(QDialog&)>;

// An empty runner restores QDialog::exec().
void SetDialogRunner(DialogRunner runner);
int RunDialog(QDialog& dialog);

}  // namespace absorbix
