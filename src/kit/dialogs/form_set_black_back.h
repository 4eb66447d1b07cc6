#pragma once
// Prompt for message 0x71B: put the light block into the beam.

#include "kit/dialogs/prompt_dialog.h"

namespace absorbix {

class TFormSetBlackBack : public TPromptDialog {
    Q_OBJECT
public:
    explicit TFormSetBlackBack(QWidget* parent = nullptr);
};

}  // namespace absorbix
