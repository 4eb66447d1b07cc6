#pragma once
// Base of the dialogs that send the instrument to one wavelength: a spin
// edit "Wavelength(nm):" limited to the profile's range, OK and Cancel. The
// dialog creates its run on opening and releases it when it closes; OK
// starts the run when the instrument is ready, and the run's end (0x501)
// closes the dialog with OK.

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
    void done(int r) override;

private:
    std::shared_ptr<SerialPort> makePort(Workstation* ws);
    void onExamMessage(const ExamMessage& m);

    std::shared_ptr<TInstrumentRec> instrument_;
    RunOwner run_;
    bool started_ = false;
    QLabel* label_ = nullptr;
    QDoubleSpinBox* wave_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace absorbix
