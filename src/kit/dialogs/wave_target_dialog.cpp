/*
 * Implements the base dialog that sends the instrument to one wavelength. TenthsOfNm turns the
 * edit's value into the stored tenths of a nanometre. okClicked checks readiness, fixes the
 * target, passes it to the subclass through setTarget, and starts the run, or restarts it after
 * the first press. Messages from the run reach onExamMessage: the end accepts the dialog, and a
 * lost link re-enables the edit. done stops a running run and releases it before the dialog
 * closes.
 */
#include "kit/dialogs/wave_target_dialog.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "instrument/workstation.h"
#include "kit/dialogs/dialog_buttons.h"
#include "kit/dialogs/instrument_ready.h"
#include "kit/language_file.h"
#include "kit/message_box.h"

namespace absorbix {

// The guard follows the sign, so negative values truncate toward zero just as positive ones do;
// -1.25 gives -12.
int TenthsOfNm(double nm) {
    // The small guard keeps values such as 546.2 (stored as 546.19999...)
    // from losing a tenth to binary rounding; real input has two decimals
    // at most.
    return static_cast<int>(std::trunc(nm * 10.0 + (nm >= 0 ? 1e-7 : -1e-7)));
}

TWaveTargetDialog::TWaveTargetDialog(const QString& name, const QString& caption, Workstation* ws,
                                     std::shared_ptr<TInstrumentRec> instrument, QWidget* parent)
    : LanguageDialog(parent), instrument_(std::move(instrument)) {
    setObjectName(name);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    label_ = new QLabel(QStringLiteral("Wavelength(nm):"), this);
    label_->setObjectName(QStringLiteral("lblWaveLength"));
    wave_ = new QDoubleSpinBox(this);
    wave_->setObjectName(QStringLiteral("edtWaveLength"));
    // One decimal is shown by the step; two are kept so that a typed
    // 546.25 reaches the truncation as typed.
    wave_->setDecimals(2);
    wave_->setSingleStep(0.1);
    // Without an instrument or profile the range is 190 to 1100 nm. The opening 500 is clamped
    // into the range, so a profile of 600 to 900 opens at 600.
    double lo = 190, hi = 1100;
    if (instrument_ && instrument_->Profile) {
        lo = instrument_->Profile->WaveMin;
        hi = instrument_->Profile->WaveMax;
    }
    wave_->setRange(lo, hi);
    wave_->setValue(std::clamp(500.0, lo, hi));
    wave_->setMinimumWidth(110);
    row->addWidget(label_);
    row->addWidget(wave_, 1);
    layout->addLayout(row);
    current_ = new QLabel(this);
    current_->setObjectName(QStringLiteral("lblCurrent"));
    current_->setVisible(false);
    layout->addWidget(current_);
    running_ = new QLabel(this);
    running_->setObjectName(QStringLiteral("lblRunning"));
    running_->setVisible(false);
    layout->addWidget(running_);
    const DialogButtonRow buttons = AddOkCancelRow(this, layout);
    ok_ = buttons.ok;
    cancel_ = buttons.cancel;
    connect(ok_, &QPushButton::clicked, this, &TWaveTargetDialog::okClicked);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(300);
    (void)ws;
}

std::shared_ptr<SerialPort> TWaveTargetDialog::makePort(Workstation* ws) {
    // Without a workstation there is no port. createRun already returns null in that case before
    // reaching this.
    return ws ? ws->createPort() : nullptr;
}

void TWaveTargetDialog::showKnown(int tenths, const QString& caption) {
    // A known setting of 5462 puts 546.2 in the edit and shows "546.2 nm". A value of 0 or less
    // leaves the edit at its opening value and shows the "not known" text.
    if (tenths > 0) wave_->setValue(tenths / 10.0);
    const QString value = tenths > 0 ? QString::number(tenths / 10.0, 'f', 1) + QStringLiteral(" nm")
                                     : UiText2(QStringLiteral("not known"), QStringLiteral("未知"));
    current_->setText(caption + value);
    current_->setVisible(true);
}

QString TWaveTargetDialog::currentText() const { return current_->text(); }
// isHidden reads the label's own hidden flag, so the text is reported even while the dialog itself
// is not on screen.
QString TWaveTargetDialog::runningText() const { return running_->isHidden() ? QString() : running_->text(); }

void TWaveTargetDialog::setRunning(bool running) {
    // workingText reads target_, so okClicked must set the target before calling this.
    running_->setText(running ? workingText(target_) : QString());
    running_->setVisible(running);
    ok_->setEnabled(!running);
    wave_->setEnabled(!running);
    if (running) adjustSize();  // the line is wider than the dialog was
}

void TWaveTargetDialog::okClicked() {
    // When the readiness check fails, nothing is set or started, and the edit keeps its value.
    if (!InstrumentReadyToRun(this, instrument_, static_cast<bool>(run_))) return;
    // target_ is fixed here so that setTarget, workingText and doneText all see the same tenths.
    target_ = TenthsOfNm(wave_->value());
    setTarget(target_);
    // started_ is set even when the start fails, so a retry after an error uses Restart.
    const bool ok = started_ ? run_.exam()->Restart() : run_.exam()->Start();
    started_ = true;
    if (!ok) {
        // On failure setRunning is not called, so OK and the edit stay enabled for another try.
        ErrorBox(this, run_.exam()->errorText());
        return;
    }
    setRunning(true);
}

void TWaveTargetDialog::onExamMessage(const ExamMessage& m) {
    if (m.id == WM_EXAM_DONE) {
        // Running is cleared before resultText_ is set and the dialog is accepted, so the opener
        // can read the result after the dialog returns.
        setRunning(false);
        resultText_ = doneText(target_);
        onDone(target_);
        accept();
    } else if (m.id == WM_EXAM_LINK_LOST) {
        // A lost link keeps the dialog open, with OK and the edit enabled again.
        setRunning(false);
        ErrorBox(this, QString::fromStdString(m.text));
    }
}

void TWaveTargetDialog::done(int r) {
    // Closing while the instrument works stops the run, so the instrument
    // is not left busy.
    if (run_ && run_->ExamState == esRunning) run_->Stop();
    // Released on every close path, after the stop, before the base class finishes the close.
    run_.release();
    LanguageDialog::done(r);
}

}  // namespace absorbix
