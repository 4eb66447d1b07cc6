#pragma once
// Prompt for message 0x70A: put the sample into the cells.

#include "kit/dialogs/prompt_dialog.h"

namespace absorbix {

class TFormPutSample : public TPromptDialog {
    Q_OBJECT
public:
    explicit TFormPutSample(QWidget* parent = nullptr);
};

}  // namespace absorbix
