/*
 * Implements the go-to-wavelength step of TWaveTargetDialog. The constructor creates the
 * TGotoLambdaExam run and shows the wavelength the drive is known to stand at. setTarget writes
 * the chosen target into that run, and the two text methods build the bilingual lines shown while
 * the run works and when it is done.
 */
#include "shell/dialogs/form_goto_lambda.h"

#include "instrument/goto_lambda_exam.h"
#include "kit/language_file.h"

namespace absorbix {

namespace {

// Turns tenths of a nanometre into nanometres with one decimal, so 5461 becomes "546.1".
QString Nm(int tenths) { return QString::number(tenths / 10.0, 'f', 1); }

}  // namespace

TFormGotoLambda::TFormGotoLambda(Workstation* ws, std::shared_ptr<TInstrumentRec> instrument, QWidget* parent)
    : TWaveTargetDialog(QStringLiteral("FormGotoLambda"), QStringLiteral("Goto Lambda"), ws, std::move(instrument), parent) {
    exam_ = createRun<TGotoLambdaExam>(ws);
    const auto& inst = this->instrument();
    // An offline instrument shows 0, so a value from an earlier link is not offered as current.
    const bool linked = inst && inst->status() != isOffline;
    showKnown(linked ? inst->Known.Wave.load() : 0,
              UiText2(QStringLiteral("Current wavelength: "), QStringLiteral("当前波长: ")));
}

void TFormGotoLambda::setTarget(int tenths) { exam_->WaveLength = tenths; }

QString TFormGotoLambda::workingText(int tenths) const {
    return UiText2(QStringLiteral("Going to %1 nm, please wait......."), QStringLiteral("正在定位到 %1 nm，请稍候......."))
        .arg(Nm(tenths));
}

QString TFormGotoLambda::doneText(int tenths) const {
    return UiText2(QStringLiteral("Wavelength set to %1 nm."), QStringLiteral("波长已定位到 %1 nm。")).arg(Nm(tenths));
}

}  // namespace absorbix
