#pragma once
// Shown (not modal) from message 0x70B until 0x70D: zeroing in progress.

#include "kit/dialogs/prompt_dialog.h"

namespace absorbix {

class TFormAutoZero : public TPromptDialog {
    Q_OBJECT
public:
    explicit TFormAutoZero(QWidget* parent = nullptr);
};

}  // namespace absorbix
