#pragma once
// Shown while the initialization run is going; stays on top.

#include "kit/dialogs/prompt_dialog.h"

namespace absorbix {

class TFormSelfTesting : public TPromptDialog {
    Q_OBJECT
public:
    explicit TFormSelfTesting(QWidget* parent = nullptr);
};

}  // namespace absorbix
