/*
 * A modal prompt asking to set the reference position; its OK button accepts it.
 */
#include "kit/dialogs/form_set_refer_pos.h"

namespace absorbix {

TFormSetReferPos::TFormSetReferPos(QWidget* parent)
    : TPromptDialog(QStringLiteral("FormSetReferPos"), QStringLiteral("Please set REFERENCE position........."), true, parent) {
}

}  // namespace absorbix
