/*
 * Only names the prompt and gives it its waiting text; TPromptDialog supplies the rest.
 */
#include "shell/dialogs/form_self_testing.h"

namespace absorbix {

TFormSelfTesting::TFormSelfTesting(QWidget* parent)
    : TPromptDialog(QStringLiteral("FormSelfTesting"), QStringLiteral("Initializing... please wait"), false, parent) {}

}  // namespace absorbix
