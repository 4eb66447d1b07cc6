/*
 * A modal prompt asking for the reference in the cells; its OK button accepts it.
 */
#include "kit/dialogs/form_put_refer.h"

namespace absorbix {

TFormPutRefer::TFormPutRefer(QWidget* parent)
    : TPromptDialog(QStringLiteral("FormPutRefer"), QStringLiteral("Please put reference to cells......."), true, parent) {
}

}  // namespace absorbix
