#pragma once
// Prompt for message 0x709: put the reference into the cells.

#include "kit/dialogs/prompt_dialog.h"

namespace absorbix {

class TFormPutRefer : public TPromptDialog {
    Q_OBJECT
public:
    explicit TFormPutRefer(QWidget* parent = nullptr);
};

}  // namespace absorbix
