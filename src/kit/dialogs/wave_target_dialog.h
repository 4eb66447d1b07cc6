#pragma once
// Base of the dialogs that send the instrument to one wavelength: a spin
// edit "Wavelength(nm):" limited to the profile's range, OK and Cancel. The
// dialog creates its run on opening and releases it when it closes; OK
// starts the run when the instrument is ready, and the run's end (0x501)
// closes the dialog with OK.
//
// The dialog opens at the setting the program knows (the subclass says
// which), names it under the edit, shows that the instrument is working
// while the run goes, and leaves a sentence saying what was done
// (resultText) for the window that opened it. Cancel during the run stops it.

#include <memory>

#include "instrument/exam_messages.h"
#include "instrument/instrument_manager.h"
#include "kit/run_owner.h"
#include "kit/dialogs/language_dialog.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;

namespace absorbix {

class Workstation;

// A wavelength typed in nanometres as the program stores it: tenths of a
// nanometre, truncated (546.25 -> 5462).
int TenthsOfNm(double nm);

class TWaveTargetDialog : public LanguageDialog {
    Q_OBJECT
public:
    QDoubleSpinBox* waveEdit() const { return wave_; }
    QPushButton* okButton() const { return ok_; }
    TExam* run() const { return run_.exam(); }
    // The OK command (also bound to the button).
    void okClicked();
    // What the run did, once it has ended ("Wavelength set to 546.0 nm");
    // empty before.
    QString resultText() const { return resultText_; }
    // The line under the edit: the setting known when the dialog opened.
    QString currentText() const;
    // The line shown while the run goes; empty when none runs.
    QString runningText() const;

protected:
    TWaveTargetDialog(const QString& name, const QString& caption, Workstation* ws,
                      std::shared_ptr<TInstrumentRec> instrument, QWidget* parent);
    // Creates the run (called once from the subclass constructor).
    template <class Exam>
    Exam* createRun(Workstation* ws) {
        if (!ws) return nullptr;  // no instrument link (pictures, layout checks)
        return run_.create<Exam>(this, makePort(ws), instrument_, this, &TWaveTargetDialog::onExamMessage);
    }
    virtual void setTarget(int tenths) = 0;
    // Texts of the run: while it goes, and when it has ended.
    virtual QString workingText(int tenths) const = 0;
    virtual QString doneText(int tenths) const = 0;
    // The run has ended well at `tenths`.
    virtual void onDone(int tenths) { (void)tenths; }
    // Opens the edit at the known setting (tenths; 0 = not known) and names
    // it under the edit with `caption` ("Current wavelength: ").
    void showKnown(int tenths, const QString& caption);
    const std::shared_ptr<TInstrumentRec>& instrument() const { return instrument_; }
    void done(int r) override;

private:
    std::shared_ptr<SerialPort> makePort(Workstation* ws);
    void onExamMessage(const ExamMessage& m);

    std::shared_ptr<TInstrumentRec> instrument_;
    RunOwner run_;
    void setRunning(bool running);

    bool started_ = false;
    int target_ = 0;
    QString resultText_;
    QLabel* current_ = nullptr;
    QLabel* running_ = nullptr;
    QLabel* label_ = nullptr;
    QDoubleSpinBox* wave_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace absorbix
