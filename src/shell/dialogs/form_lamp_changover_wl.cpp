#include "shell/dialogs/form_lamp_changover_wl.h"

#include "instrument/lamp_changeover_exam.h"

namespace absorbix {

TFormLampChangoverWL::TFormLampChangoverWL(Workstation* ws, std::shared_ptr<TInstrumentRec> instrument, QWidget* parent)
    : TWaveTargetDialog(QStringLiteral("FormLampChangoverWL"), QStringLiteral("Lamp Changeover WL(nm)"), ws, std::move(instrument), parent) {
    exam_ = createRun<TLampChangeoverWLExam>(ws);
}

void TFormLampChangoverWL::setTarget(int tenths) { exam_->ChangeoverWave = tenths; }

}  // namespace absorbix
