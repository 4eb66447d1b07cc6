#pragma once
// Deuterium lamp on/off: a radio group "On"/"Off" and a status label. On
// showing, the dialog asks the lamp status; OK switches the lamp. After a
// switch-on the instrument needs time: 20 seconds later the dialog asks the
// status again, and that second answer tells whether the lamp came on and
// closes the dialog. The wait runs on a timer; the window stays live, and
// a progress bar shows how much of the warm-up has passed and how long it
// still takes.

#include <QString>
#include <memory>

#include "instrument/exam_messages.h"
#include "instrument/instrument_manager.h"
#include "kit/run_owner.h"
#include "kit/dialogs/language_dialog.h"

class QLabel;
class QPushButton;
class QRadioButton;
class QGroupBox;
class QTimer;

namespace absorbix {

class Workstation;
class TDLampOnOffExam;
class RunProgress;

class TFormDLampOnOff : public LanguageDialog {
    Q_OBJECT
public:
    TFormDLampOnOff(Workstation* ws, std::shared_ptr<TInstrumentRec> instrument, QWidget* parent = nullptr);

    // The OK command.
    void okClicked();
    // Asks the lamp status when the instrument is ready (Start the first
    // time, Restart afterwards).
    void queryStatus();
    // Handles one message of the run (public for scripted tests).
    void handleMessage(const ExamMessage& m);

    // Pause between a switch-on and the status recheck (20 s).
    void setRecheckInterval(int ms);
    bool recheckPending() const;

    QRadioButton* onButton() const { return on_; }
    QRadioButton* offButton() const { return off_; }
    QString statusText() const;
    // What the dialog did, for the window that opened it: the status line
    // it closed with.
    QString resultText() const { return statusText(); }
    RunProgress* warmUpProgress() const { return warmUp_; }
    int statusAnswers() const { return answers_; }
    TExam* run() const { return run_.exam(); }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    bool startRun();
    void warmUpTick();
    void setStatus(const QString& english, const QString& translated);

    std::shared_ptr<TInstrumentRec> instrument_;
    RunOwner run_;
    TDLampOnOffExam* exam_ = nullptr;
    bool started_ = false;
    bool queried_ = false;
    int answers_ = 0;
    QGroupBox* group_ = nullptr;
    QRadioButton* on_ = nullptr;
    QRadioButton* off_ = nullptr;
    QLabel* status_ = nullptr;
    QTimer* recheck_ = nullptr;
    // The warm-up is shown in steps of a twentieth of the wait.
    static constexpr int kWarmUpSteps = 20;
    QTimer* warmUpTick_ = nullptr;
    int warmUpTicks_ = 0;
    RunProgress* warmUp_ = nullptr;
};

}  // namespace absorbix
