#pragma once
// Go to a wavelength: one ctSetWaveLength run. Opens at the wavelength the
// drive is known to stand at.

#include "kit/dialogs/wave_target_dialog.h"

namespace absorbix {

class TGotoLambdaExam;

class TFormGotoLambda : public TWaveTargetDialog {
    Q_OBJECT
public:
    TFormGotoLambda(Workstation* ws, std::shared_ptr<TInstrumentRec> instrument, QWidget* parent = nullptr);

protected:
    void setTarget(int tenths) override;
    QString workingText(int tenths) const override;
    QString doneText(int tenths) const override;

private:
    TGotoLambdaExam* exam_ = nullptr;
};

}  // namespace absorbix
