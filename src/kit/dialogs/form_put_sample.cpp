/*
 * A modal prompt asking for the sample in the cells; its OK button accepts it.
 */
#include "kit/dialogs/form_put_sample.h"

namespace absorbix {

TFormPutSample::TFormPutSample(QWidget* parent)
    : TPromptDialog(QStringLiteral("FormPutSample"), QStringLiteral("Please put sample to cells......."), true, parent) {
}

}  // namespace absorbix
