#pragma once
// Lamp change-over wavelength: tells the instrument where to switch lamps.
// Opens at the change-over the program knows (set in this session, or
// remembered from an earlier one), and remembers a new one once the
// instrument has taken it.

#include "kit/dialogs/wave_target_dialog.h"

namespace absorbix {

class TLampChangeoverWLExam;

class TFormLampChangoverWL : public TWaveTargetDialog {
    Q_OBJECT
public:
    TFormLampChangoverWL(Workstation* ws, std::shared_ptr<TInstrumentRec> instrument, QWidget* parent = nullptr);

protected:
    void setTarget(int tenths) override;
    QString workingText(int tenths) const override;
    QString doneText(int tenths) const override;
    void onDone(int tenths) override;

private:
    Workstation* ws_ = nullptr;
    TLampChangeoverWLExam* exam_ = nullptr;
};

}  // namespace absorbix
