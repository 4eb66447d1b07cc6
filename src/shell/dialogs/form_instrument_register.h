#pragma once
// Add an instrument: choose the model profile, type the serial number and
// "Register": the program connects to it and, when it answers, adds it to
// the instrument list.

#include <memory>

#include "instrument/exam_messages.h"
#include "instrument/instrument_manager.h"
#include "kit/run_owner.h"
#include "kit/dialogs/language_dialog.h"

class QComboBox;
class QLineEdit;

namespace absorbix {

class Workstation;

class TFormInstrumentRegister : public LanguageDialog {
    Q_OBJECT
public:
    explicit TFormInstrumentRegister(Workstation* ws, QWidget* parent = nullptr);
    ~TFormInstrumentRegister() override;

    void registerClicked();
    void handleMessage(const ExamMessage& m);

    QComboBox* profileCombo() const { return profile_; }
    QLineEdit* serialEdit() const { return sn_; }
    // The instrument being registered (null before "Register").
    std::shared_ptr<TInstrumentRec> candidate() const { return candidate_; }

protected:
    void done(int r) override;

private:
    Workstation* ws_ = nullptr;
    RunOwner run_;
    std::shared_ptr<TInstrumentRec> candidate_;
    QComboBox* profile_ = nullptr;
    QLineEdit* sn_ = nullptr;
};

}  // namespace absorbix
