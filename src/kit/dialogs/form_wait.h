#pragma once
// Shown by the windows during long operations.

#include "kit/dialogs/prompt_dialog.h"

namespace absorbix {

class TFormWait : public TPromptDialog {
    Q_OBJECT
public:
    explicit TFormWait(QWidget* parent = nullptr);
};

}  // namespace absorbix
