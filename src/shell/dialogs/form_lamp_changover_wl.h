#pragma once
// Lamp change-over wavelength: tells the instrument where to switch lamps.

#include "kit/dialogs/wave_target_dialog.h"

namespace absorbix {

class TLampChangeoverWLExam;

class TFormLampChangoverWL : public TWaveTargetDialog {
    Q_OBJECT
public:
    TFormLampChangoverWL(Workstation* ws, std::shared_ptr<TInstrumentRec> instrument, QWidget* parent = nullptr);

protected:
    void setTarget(int tenths) override;

private:
    TLampChangeoverWLExam* exam_ = nullptr;
};

}  // namespace absorbix
