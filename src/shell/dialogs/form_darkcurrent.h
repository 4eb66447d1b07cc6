#pragma once
// Dark current correction (not modal): mode "OFF"/"ON", a wavelength and a
// memo that lists the dark readings of the eight gains as they arrive.

#include <memory>

#include "instrument/exam_messages.h"
#include "instrument/instrument_manager.h"
#include "kit/run_owner.h"
#include "kit/dialogs/language_dialog.h"

class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QRadioButton;

namespace absorbix {

class PromptHandler;

class Workstation;
class TDarkcurrentExam;

class TFormDarkcurrent : public LanguageDialog {
    Q_OBJECT
public:
    TFormDarkcurrent(Workstation* ws, std::shared_ptr<TInstrumentRec> instrument, QWidget* parent = nullptr);
    ~TFormDarkcurrent() override;

    void okClicked();
    void handleMessage(const ExamMessage& m);

    QRadioButton* onButton() const { return on_; }
    QRadioButton* offButton() const { return off_; }
    QDoubleSpinBox* waveEdit() const { return wave_; }
    QPlainTextEdit* memo() const { return memo_; }
    TExam* run() const { return run_.exam(); }

private:
    Workstation* ws_ = nullptr;
    std::shared_ptr<TInstrumentRec> instrument_;
    RunOwner run_;
    PromptHandler* prompts_ = nullptr;
    QRadioButton* off_ = nullptr;
    QRadioButton* on_ = nullptr;
    QDoubleSpinBox* wave_ = nullptr;
    QLabel* range_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
};

}  // namespace absorbix
