/*
 * A wait box with no OK button, so it is modeless and its owner must close it.
 */
#include "kit/dialogs/form_auto_zero.h"

namespace absorbix {

TFormAutoZero::TFormAutoZero(QWidget* parent)
    : TPromptDialog(QStringLiteral("FormAutoZero"), QStringLiteral("Baseline Correcting... Please Wait"), false, parent) {
}

}  // namespace absorbix
