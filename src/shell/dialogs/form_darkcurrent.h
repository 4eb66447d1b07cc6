#pragma once
// Dark current correction (not modal): mode "OFF"/"ON", a wavelength and a
// memo that lists the dark readings of the eight gains as they arrive.
// "Measure" measures them (with "ON"); "OK" closes: with "OFF" it empties
// the dark table, with "ON" it keeps the readings taken at the wavelength
// shown, and measures first (closing at the end) when there are none.

#include <memory>

#include "instrument/exam_messages.h"
#include "instrument/instrument_manager.h"
#include "kit/run_owner.h"
#include "kit/dialogs/language_dialog.h"

class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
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
    void measureClicked();
    void handleMessage(const ExamMessage& m);
    bool measuring() const;

    QRadioButton* onButton() const { return on_; }
    QRadioButton* offButton() const { return off_; }
    QDoubleSpinBox* waveEdit() const { return wave_; }
    QPlainTextEdit* memo() const { return memo_; }
    QPushButton* measureButton() const { return measure_; }
    TExam* run() const { return run_.exam(); }

protected:
    void done(int r) override;

private:
    // Starts a measurement at the wavelength shown; false when none started.
    bool measure();

    Workstation* ws_ = nullptr;
    int measuredWave_ = 0;  // tenths of nm of the last complete measurement; 0 none
    bool closeWhenDone_ = false;
    QPushButton* measure_ = nullptr;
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
