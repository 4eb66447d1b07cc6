#pragma once
// Prompt for message 0x701: move a sample cell (or the reference) into the
// beam by hand. The window passes the cell number of the message, the run's
// current cell and the reference flag (set when the current cell is 0).

#include "kit/dialogs/prompt_dialog.h"

namespace absorbix {

class TFormSetSamplePos : public TPromptDialog {
    Q_OBJECT
public:
    TFormSetSamplePos(int cellNo, int currentCell, bool reference, QWidget* parent = nullptr);

    // The prompt for a cell number, a reference flag, in either language.
    static QString PromptText(int cellNo, bool reference, bool languageFile);

protected:
    void retranslate() override;

private:
    int cellNo_ = 0;
    int currentCell_ = 0;
    bool reference_ = false;
};

}  // namespace absorbix
