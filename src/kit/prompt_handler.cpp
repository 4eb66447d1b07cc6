/*
 * Turns the prompt and wait messages of a run into dialogs: handle switches on the message id,
 * sends modal prompts through ask and wait messages through showOnce. The two wait boxes are held
 * in QPointers, which become null once a box closes and deletes itself. That is how showOnce,
 * closeWaitBoxes and waitBoxShown tell whether a box is still up.
 */
#include "kit/prompt_handler.h"

#include "instrument/exam.h"
#include "instrument/instrument_tables.h"
#include "kit/dialog_runner.h"
#include "kit/dialogs/form_auto_zero.h"
#include "kit/dialogs/form_put_refer.h"
#include "kit/dialogs/form_put_sample.h"
#include "kit/dialogs/form_set_black_back.h"
#include "kit/dialogs/form_set_refer_pos.h"
#include "kit/dialogs/form_set_sample_pos.h"
#include "kit/dialogs/form_set_wave_length.h"
#include "kit/dialogs/form_wait.h"
#include "kit/message_box.h"

namespace absorbix {

PromptHandler::PromptHandler(QWidget* parent) : PromptHandler(parent, Options{}) {}

PromptHandler::PromptHandler(QWidget* parent, Options options)
    : QObject(parent), parent_(parent), options_(options) {}

template <class Box>
void PromptHandler::showOnce(QPointer<TPromptDialog>& box) {
    // A repeated wait message while its box is open adds no second box.
    if (box) return;
    box = new Box(parent_);
    // Closing deletes the box, which nulls the QPointer, so the next wait message opens a fresh
    // one.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

void PromptHandler::closeWaitBoxes() {
    if (zeroingBox_) zeroingBox_->close();
    if (waitBox_) waitBox_->close();
}

bool PromptHandler::ask(TPromptDialog& dialog, TExam& run) {
    // True whatever the answer, since the message was handled; only OK resumes the run.
    if (RunDialog(dialog) == QDialog::Accepted) run.Resume();
    return true;
}

bool PromptHandler::handle(const ExamMessage& m, TExam& run) {
    switch (m.id) {
    case WM_ZEROING_START:
        showOnce<TFormAutoZero>(zeroingBox_);
        return true;
    case WM_SHOW_WAIT:
        showOnce<TFormWait>(waitBox_);
        return true;
    case WM_ASK_REFER_POS: {
        TFormSetReferPos dialog(parent_);
        return ask(dialog, run);
    }
    case WM_ASK_SAMPLE_POS: {
        // The wait boxes are closed before the modal prompt, so none stays open while the prompt
        // waits for an answer.
        closeWaitBoxes();
        bool named = true;
        if (options_.cellNumbersOnlyWithCorrection) {
            auto l = Tables().lock();
            // Read under the tables' lock. When naming is off, the dialog gets 0 for both numbers
            // and false.
            named = Tables().CellCorrOn;
        }
        const int current = run.CurrentCell.load();
        TFormSetSamplePos dialog(named ? int(m.wParam) : 0, named ? current : 0, named && current == 0, parent_);
        return ask(dialog, run);
    }
    case WM_ASK_REFERENCE: {
        TFormPutRefer dialog(parent_);
        return ask(dialog, run);
    }
    case WM_ASK_SAMPLE: {
        closeWaitBoxes();
        TFormPutSample dialog(parent_);
        return ask(dialog, run);
    }
    case WM_ASK_WAVELENGTH: {
        TFormSetWaveLength dialog(int(m.wParam), parent_);
        return ask(dialog, run);
    }
    case WM_ASK_BLACK: {
        TFormSetBlackBack dialog(parent_);
        return ask(dialog, run);
    }
    default:
        // False lets the caller deal with every other message itself.
        return false;
    }
}

void PromptHandler::linkLost(const ExamMessage& m) {
    closeWaitBoxes();
    ErrorBox(parent_, QString::fromStdString(m.text));
}

bool PromptHandler::startFailed(const TExam& run) {
    closeWaitBoxes();
    ErrorBox(parent_, run.errorText());
    return false;
}

}  // namespace absorbix
