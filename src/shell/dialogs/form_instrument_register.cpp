/*
 * Builds the register dialog and drives a TConnectExam run, held in run_, for each Register press.
 * registerClicked makes a fresh offline candidate record from the chosen profile and the typed
 * serial number, then starts the run. handleMessage receives that run's messages. On
 * WM_EXAM_CONNECTED it marks the candidate connected, adds it to the workstation's instrument list
 * and accepts. A lost link, closing the dialog and destruction each release the run.
 */
#include "shell/dialogs/form_instrument_register.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "instrument/connect_exam.h"
#include "instrument/workstation.h"
#include "kit/dialogs/dialog_buttons.h"
#include "kit/language_file.h"
#include "kit/message_box.h"

namespace absorbix {

TFormInstrumentRegister::TFormInstrumentRegister(Workstation* ws, QWidget* parent) : LanguageDialog(parent), ws_(ws) {
    setObjectName(QStringLiteral("FormInstrumentRegister"));
    setWindowTitle(QStringLiteral("Register"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    auto* typeLabel = new QLabel(QStringLiteral("Type:"), this);
    typeLabel->setObjectName(QStringLiteral("lblType"));
    profile_ = new QComboBox(this);
    profile_->setObjectName(QStringLiteral("cbProfile"));
    profile_->setMinimumWidth(200);
    if (ws_)
        for (const auto& p : ws_->profiles()) profile_->addItem(p->Name);
    if (profile_->count() > 0) profile_->setCurrentIndex(0);
    auto* snLabel = new QLabel(QStringLiteral("SN："), this);
    snLabel->setObjectName(QStringLiteral("lblSN"));
    sn_ = new QLineEdit(this);
    sn_->setObjectName(QStringLiteral("edtSN"));
    // The validator keeps the serial number to digits in 0..99999999, so the parsed value fits an
    // int.
    sn_->setValidator(new QIntValidator(0, 99999999, sn_));
    form->addRow(typeLabel, profile_);
    form->addRow(snLabel, sn_);
    layout->addLayout(form);
    const DialogButtonRow buttons =
        AddOkCancelRow(this, layout, QStringLiteral("Register"), QStringLiteral("btnRegister"));
    connect(buttons.ok, &QPushButton::clicked, this, &TFormInstrumentRegister::registerClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFormInstrumentRegister::~TFormInstrumentRegister() { run_.release(); }

void TFormInstrumentRegister::registerClicked() {
    if (!ws_) return;
    auto profile = FindProfileByName(profile_->currentText(), ws_->profiles());
    bool ok = false;
    const int sn = sn_->text().trimmed().toInt(&ok);
    // Nothing happens when the combo text matches no profile, or when the serial field is empty or
    // not a number.
    if (!profile || !ok) return;
    // Each press builds a new record. It joins the instrument list only from handleMessage, once
    // connected, so a failed attempt adds nothing.
    candidate_ = std::make_shared<TInstrumentRec>();
    candidate_->SerialNo = sn;
    candidate_->LinkByte = 0;
    candidate_->Profile = profile;
    candidate_->setStatus(isOffline);
    auto* exam = run_.create<TConnectExam>(this, ws_->createPort(), candidate_, this,
                                           &TFormInstrumentRegister::handleMessage);
    // A run that cannot start shows its error text, and the dialog stays open for another try.
    if (!exam->Start()) ErrorBox(this, exam->errorText());
}

void TFormInstrumentRegister::handleMessage(const ExamMessage& m) {
    // The candidate_ check means a connect message arriving before any Register press is ignored.
    if (m.id == WM_EXAM_CONNECTED && candidate_) {
        InformationBox(this, UiText2(QStringLiteral("Rigister Success！"), QStringLiteral("注册成功！")));
        candidate_->setStatus(isConnected);
        ws_->instruments().Add(candidate_);
        accept();
    } else if (m.id == WM_EXAM_LINK_LOST) {
        ErrorBox(this, QString::fromStdString(m.text));
        // The dialog stays open after the error, so the user can change the profile or serial
        // number and press Register again.
        run_.release();
    }
}

void TFormInstrumentRegister::done(int r) {
    // The run is released before the dialog closes, whether by accept, reject or the window's
    // close button.
    run_.release();
    LanguageDialog::done(r);
}

}  // namespace absorbix
