/*
 * A modeless wait box with no button; whoever shows it must close it.
 */
#include "kit/dialogs/form_wait.h"

namespace absorbix {

TFormWait::TFormWait(QWidget* parent)
    : TPromptDialog(QStringLiteral("FormWait"), QStringLiteral("please wait......."), false, parent) {
}

}  // namespace absorbix
