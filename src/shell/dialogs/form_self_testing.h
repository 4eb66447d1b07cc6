#pragma once
// Shown while the initialization run is going. It stays above the main
// window, as its dialog; it holds no input, so the result dialog and the
// boxes that do may cover it.

#include "kit/dialogs/prompt_dialog.h"

namespace absorbix {

class TFormSelfTesting : public TPromptDialog {
    Q_OBJECT
public:
    explicit TFormSelfTesting(QWidget* parent = nullptr);
};

}  // namespace absorbix
