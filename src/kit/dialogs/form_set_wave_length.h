#pragma once
// Prompt for message 0x71A: turn the wavelength knob by hand to the
// wavelength of wParam (tenths of a nanometre).

#include "kit/dialogs/prompt_dialog.h"

namespace absorbix {

class TFormSetWaveLength : public TPromptDialog {
    Q_OBJECT
public:
    TFormSetWaveLength(int wavelengthTenths, QWidget* parent = nullptr);

    // "Please set wave length to 546.0 nm" for 5460 ("%4.1f").
    static QString PromptText(int wavelengthTenths, bool languageFile);

protected:
    void retranslate() override;

private:
    int wave_ = 0;
};

}  // namespace absorbix
