/*
 * Controls the D2 lamp through one TDLampOnOffExam created with the dialog when a workstation is
 * given; the first start uses Start, and later ones Restart. On its first show the dialog asks for
 * the lamp status by setting LampQuery. OK clears LampQuery, sets LampSwitchOn from the radio
 * buttons and runs again. A WM_D2_ON answer starts a single-shot recheck timer, with a tick timer
 * that moves the warm-up progress; when the recheck fires, the status is asked again. Status
 * answers set the radios, and from the second answer on a result of 0 or 1 closes the dialog with
 * a message. WM_D2_OFF closes it too.
 */
#include "shell/dialogs/form_dlamp_on_off.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "instrument/dlamp_onoff_exam.h"
#include "instrument/instrument_tables.h"
#include "instrument/workstation.h"
#include "kit/dialogs/dialog_buttons.h"
#include "kit/dialogs/instrument_ready.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "kit/run_progress.h"

namespace absorbix {

TFormDLampOnOff::TFormDLampOnOff(Workstation* ws, std::shared_ptr<TInstrumentRec> instrument, QWidget* parent)
    : LanguageDialog(parent), instrument_(std::move(instrument)) {
    setObjectName(QStringLiteral("FormDLampOnOff"));
    setWindowTitle(QStringLiteral("D2 Lamp On/Off"));
    auto* layout = new QVBoxLayout(this);
    group_ = new QGroupBox(QStringLiteral("D2 Lamp"), this);
    group_->setObjectName(QStringLiteral("rgDLamp"));
    auto* g = new QHBoxLayout(group_);
    on_ = new QRadioButton(QStringLiteral("On"), group_);
    off_ = new QRadioButton(QStringLiteral("Off"), group_);
    on_->setChecked(true);
    g->addWidget(on_);
    g->addWidget(off_);
    g->addStretch(1);
    layout->addWidget(group_);
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    status_->setMinimumHeight(24);
    layout->addWidget(status_);
    warmUp_ = new RunProgress(this);
    layout->addWidget(warmUp_);
    const DialogButtonRow buttons = AddOkCancelRow(this, layout);
    connect(buttons.ok, &QPushButton::clicked, this, &TFormDLampOnOff::okClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(300);

    recheck_ = new QTimer(this);
    recheck_->setSingleShot(true);
    // The lamp is given 20000 ms before its status is asked again.
    recheck_->setInterval(20000);
    connect(recheck_, &QTimer::timeout, this, [this] {
        warmUpTick_->stop();
        queryStatus();
    });
    warmUpTick_ = new QTimer(this);
    // The warm-up bar takes kWarmUpSteps ticks spread over the recheck interval.
    warmUpTick_->setInterval(recheck_->interval() / kWarmUpSteps);
    connect(warmUpTick_, &QTimer::timeout, this, &TFormDLampOnOff::warmUpTick);

    if (ws)
        exam_ = run_.create<TDLampOnOffExam>(this, ws->createPort(), instrument_, this, &TFormDLampOnOff::handleMessage);
}

void TFormDLampOnOff::setRecheckInterval(int ms) {
    recheck_->setInterval(ms);
    // At least 1 ms, so a short recheck interval never gives a zero tick interval.
    warmUpTick_->setInterval(std::max(1, ms / kWarmUpSteps));
}

void TFormDLampOnOff::warmUpTick() {
    // The ticks stop one step short of the end; the bar is finished or cancelled only by a status
    // answer.
    if (warmUpTicks_ >= kWarmUpSteps - 1) return;  // the status answer ends it
    ++warmUpTicks_;
    // The argument is the number of steps still left.
    warmUp_->stepDone(kWarmUpSteps - warmUpTicks_);
}
bool TFormDLampOnOff::recheckPending() const { return recheck_->isActive(); }
QString TFormDLampOnOff::statusText() const { return status_->text(); }

void TFormDLampOnOff::showEvent(QShowEvent* event) {
    LanguageDialog::showEvent(event);
    // The status is asked only on the first show; showing the dialog again does not start another
    // query.
    if (!queried_) {
        queried_ = true;
        queryStatus();
    }
}

bool TFormDLampOnOff::startRun() {
    if (!exam_) return false;
    // started_ is set even when the start fails, so every later attempt uses Restart on the same
    // run.
    const bool ok = started_ ? exam_->Restart() : exam_->Start();
    started_ = true;
    if (!ok) ErrorBox(this, exam_->errorText());
    return ok;
}

void TFormDLampOnOff::queryStatus() {
    // With no instrument, or one that is not ready, no query is made and the radios keep their
    // defaults.
    if (!instrument_ || instrument_->status() != isReady) return;
    {
        auto lock = Tables().lock();
        Tables().LampQuery = 1;
    }
    startRun();
}

void TFormDLampOnOff::setStatus(const QString& english, const QString& translated) {
    status_->setText(UiText2(english, translated));
}

void TFormDLampOnOff::okClicked() {
    {
        auto lock = Tables().lock();
        // The flag is cleared first, so this run switches the lamp instead of only asking for its
        // status.
        Tables().LampQuery = 0;
    }
    if (!InstrumentReadyToRun(this, instrument_)) return;
    {
        auto lock = Tables().lock();
        if (on_->isChecked()) {
            Tables().LampSwitchOn = 1;
        } else {
            Tables().LampSwitchOn = 0;
        }
    }
    if (on_->isChecked()) setStatus(QStringLiteral("Waiting......."), QStringLiteral("请等待......."));
    startRun();
}

void TFormDLampOnOff::handleMessage(const ExamMessage& m) {
    switch (m.id) {
    case WM_LAMP_STATUS: {
        // answers_ counts every status answer; the first one, usually the query made at show, only
        // sets the radios.
        ++answers_;
        const int s = static_cast<int>(m.wParam);
        if (s == 0) {
            off_->setChecked(true);
            if (answers_ >= 2) {
                warmUp_->cancel();
                setStatus(QStringLiteral("D2 Lamp On failure!"), QStringLiteral("开氘灯失败!"));
                InformationBox(this, UiText2(QStringLiteral("Turn On D2 Lamp failure!"), QStringLiteral("开氘灯失败!")));
                accept();
            }
        } else if (s == 1) {
            on_->setChecked(true);
            if (answers_ >= 2) {
                warmUp_->finish();
                setStatus(QStringLiteral("D2 Lamp On success!"), QStringLiteral("开氘灯成功!"));
                InformationBox(this, UiText(QStringLiteral("M01"), QStringLiteral("Turn On D2 Lamp success!")));
                accept();
            }
        } else if (s == 2) {
            on_->setChecked(true);
            status_->setText(QStringLiteral("OK!"));
            if (answers_ >= 2) warmUp_->finish();
        }
        break;
    }
    case WM_D2_OFF:
        InformationBox(this, UiText(QStringLiteral("M0"), QStringLiteral("Turn off D2 Lamp success!")));
        setStatus(QStringLiteral("D2 Lamp Off!"), QStringLiteral("氘灯已关闭!"));
        accept();
        break;
    case WM_D2_ON:
        // The lamp needs time to come on; ask again later without blocking.
        recheck_->start();
        // The tick count starts again, so a second warm-up runs the bar from its beginning.
        warmUpTicks_ = 0;
        warmUp_->begin();
        warmUpTick_->start();
        break;
    case WM_EXAM_LINK_LOST:
        ErrorBox(this, QString::fromStdString(m.text));
        break;
    default:
        break;
    }
}

void TFormDLampOnOff::done(int r) {
    // Both timers stop, so a pending recheck cannot query the lamp after the dialog has closed.
    recheck_->stop();
    warmUpTick_->stop();
    // A running exam is stopped before it is freed, so the instrument is not left busy.
    if (run_ && run_->ExamState == esRunning) run_->Stop();  // not left busy
    run_.release();
    LanguageDialog::done(r);
}

}  // namespace absorbix
