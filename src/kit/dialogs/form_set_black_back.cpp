/*
 * A modal prompt asking to set the light block position; its OK button accepts it.
 */
#include "kit/dialogs/form_set_black_back.h"

namespace absorbix {

TFormSetBlackBack::TFormSetBlackBack(QWidget* parent)
    : TPromptDialog(QStringLiteral("FormSetBlackBack"), QStringLiteral("Please set the LIGHT BLOCK position....."), true, parent) {
}

}  // namespace absorbix
