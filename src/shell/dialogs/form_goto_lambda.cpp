#include "shell/dialogs/form_goto_lambda.h"

#include "instrument/goto_lambda_exam.h"

namespace absorbix {

TFormGotoLambda::TFormGotoLambda(Workstation* ws, std::shared_ptr<TInstrumentRec> instrument, QWidget* parent)
    : TWaveTargetDialog(QStringLiteral("FormGotoLambda"), QStringLiteral("Goto Lambda"), ws, std::move(instrument), parent) {
    exam_ = createRun<TGotoLambdaExam>(ws);
}

void TFormGotoLambda::setTarget(int tenths) { exam_->WaveLength = tenths; }

}  // namespace absorbix
