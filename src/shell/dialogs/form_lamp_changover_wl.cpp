/*
 * Implements the lamp change-over step of TWaveTargetDialog. The constructor creates the
 * TLampChangeoverWLExam run and shows the change-over known for the instrument. setTarget writes
 * the target into that run, and the text methods build the bilingual status lines. onDone, called
 * with the value the run set, stores it through the workstation under the instrument's serial
 * number.
 */
#include "shell/dialogs/form_lamp_changover_wl.h"

#include "instrument/lamp_changeover_exam.h"
#include "instrument/workstation.h"
#include "kit/language_file.h"
#include "kit/message_box.h"

namespace absorbix {

namespace {

QString Nm(int tenths) { return QString::number(tenths / 10.0, 'f', 1); }

}  // namespace

TFormLampChangoverWL::TFormLampChangoverWL(Workstation* ws, std::shared_ptr<TInstrumentRec> instrument, QWidget* parent)
    : TWaveTargetDialog(QStringLiteral("FormLampChangoverWL"), QStringLiteral("Lamp Changeover WL(nm)"), ws,
                        std::move(instrument), parent),
      ws_(ws) {
    exam_ = createRun<TLampChangeoverWLExam>(ws);
    const auto& inst = this->instrument();
    // Unlike the go-to dialog, this shows the known value without checking the link status,
    // because the value may come from an earlier session.
    showKnown(inst ? inst->Known.Changeover.load() : 0,
              UiText2(QStringLiteral("Current setting: "), QStringLiteral("当前换灯波长: ")));
}

void TFormLampChangoverWL::setTarget(int tenths) { exam_->ChangeoverWave = tenths; }

QString TFormLampChangoverWL::workingText(int tenths) const {
    return UiText2(QStringLiteral("Setting the lamp change-over to %1 nm, please wait......."),
                   QStringLiteral("正在将换灯波长设为 %1 nm，请稍候......."))
        .arg(Nm(tenths));
}

QString TFormLampChangoverWL::doneText(int tenths) const {
    return UiText2(QStringLiteral("Lamp change-over set to %1 nm."), QStringLiteral("换灯波长已设为 %1 nm。"))
        .arg(Nm(tenths));
}

// Receives the target in tenths of a nanometre. Without a workstation or an instrument it saves
// nothing and shows no box.
void TFormLampChangoverWL::onDone(int tenths) {
    const auto& inst = instrument();
    if (!ws_ || !inst) return;
    // The instrument has the new setting either way; only the memory of it
    // for a later start is lost when the file cannot be written.
    if (!ws_->rememberChangeover(inst->SerialNo, tenths))
        WarningBox(this, UiText2(QStringLiteral("The lamp change-over could not be saved in Settings.ini."),
                                 QStringLiteral("换灯波长未能保存到 Settings.ini。")));
}

}  // namespace absorbix
