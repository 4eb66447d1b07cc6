#pragma once
// Prompt for message 0x700: move the reference cell into the beam by hand.

#include "kit/dialogs/prompt_dialog.h"

namespace absorbix {

class TFormSetReferPos : public TPromptDialog {
    Q_OBJECT
public:
    explicit TFormSetReferPos(QWidget* parent = nullptr);
};

}  // namespace absorbix
