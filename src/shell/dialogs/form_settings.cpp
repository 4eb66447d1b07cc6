/*
 * Builds the settings dialog and keeps its results for the main window. The constructor fills the
 * general tab from the first registered instrument and the workstation's port. It adds the device
 * tab only when that instrument's model has a holder setting. The connect test copies a changed
 * serial number into the first instrument and opens a port by the chosen name. It then runs
 * TConnectExam in run_, whose messages return to handleMessage. portName, cellHolderCount and
 * resultMainState are read after the dialog closes.
 */
#include "shell/dialogs/form_settings.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "instrument/connect_exam.h"
#include "instrument/port_registry.h"
#include "instrument/serial_port.h"
#include "instrument/workstation.h"
#include "instrument/instrument_profile.h"
#include "kit/dialogs/dialog_buttons.h"
#include "kit/language_file.h"
#include "kit/message_box.h"

namespace absorbix {

namespace {
// The holder sizes in the order of the radio buttons holder_[0..2].
constexpr int kHolderSizes[3] = {2, 4, 8};
}

int TFormSettings::ReadHolderCount(const QString& profilesDir) {
    return ReadDeviceCellCount(profilesDir);
}

TFormSettings::TFormSettings(Workstation* ws, QWidget* parent) : LanguageDialog(parent), ws_(ws) {
    setObjectName(QStringLiteral("FormSettings"));
    setWindowTitle(QStringLiteral("System Settings"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("pcSettings"));
    layout->addWidget(tabs_);

    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("tsGeneral"));
    auto* gl = new QVBoxLayout(general);
    auto* comm = new QGroupBox(QStringLiteral("Communication Setting"), general);
    comm->setObjectName(QStringLiteral("gbCommunication"));
    auto* form = new QFormLayout(comm);
    auto* snLabel = new QLabel(QStringLiteral("SN:"), comm);
    snLabel->setObjectName(QStringLiteral("lblSN"));
    sn_ = new QLineEdit(comm);
    sn_->setObjectName(QStringLiteral("edtSN"));
    sn_->setValidator(new QIntValidator(0, 99999999, sn_));
    auto* portLabel = new QLabel(QStringLiteral("Com Port:"), comm);
    portLabel->setObjectName(QStringLiteral("lblComPort"));
    port_ = new QComboBox(comm);
    port_->setObjectName(QStringLiteral("cbComPort"));
    port_->setMinimumWidth(180);
    form->addRow(snLabel, sn_);
    form->addRow(portLabel, port_);
    auto* test = new QPushButton(QStringLiteral("&Connect Test"), comm);
    test->setObjectName(QStringLiteral("btnConnectTest"));
    form->addRow(QString(), test);
    gl->addWidget(comm);
    gl->addStretch(1);
    tabs_->addTab(general, QStringLiteral("General"));

    devicePage_ = new QWidget;
    devicePage_->setObjectName(QStringLiteral("tsDevice"));
    auto* dl = new QVBoxLayout(devicePage_);
    auto* holder = new QGroupBox(QStringLiteral("Cell Holder Type"), devicePage_);
    holder->setObjectName(QStringLiteral("rgCellHolder"));
    auto* hl = new QHBoxLayout(holder);
    for (int i = 0; i < 3; ++i) {
        holder_[i] = new QRadioButton(QString::number(kHolderSizes[i]), holder);
        hl->addWidget(holder_[i]);
    }
    hl->addStretch(1);
    dl->addWidget(holder);
    dl->addStretch(1);

    const DialogButtonRow buttons = AddOkCancelRow(this, layout);
    connect(test, &QPushButton::clicked, this, &TFormSettings::connectTestClicked);
    connect(buttons.ok, &QPushButton::clicked, this, &TFormSettings::okClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Values.
    const int count = ws_ ? ReadHolderCount(ws_->folder().profilesDir()) : 8;
    // Button 8 is checked first as the fallback, so a count from the file other than 2, 4 or 8
    // still leaves one button checked; a matching size then takes over.
    holder_[2]->setChecked(true);
    for (int i = 0; i < 3; ++i)
        if (kHolderSizes[i] == count) holder_[i]->setChecked(true);
    auto first = ws_ ? ws_->instruments().GetAt(0) : nullptr;
    // The page is always built. When it is not added as a tab, it is parented to the dialog and
    // hidden, so it is still deleted with the dialog, and devicePageVisible reports false.
    if (first && first->Capabilities().HasHolderSetting) tabs_->addTab(devicePage_, QStringLiteral("Device Setting"));
    else devicePage_->setParent(this), devicePage_->hide();
    for (const std::string& p : ListSerialPorts()) port_->addItem(QString::fromStdString(p));
    for (const std::string& k : RegisteredPortKinds()) port_->addItem(QString::fromStdString(k));
    // Editable so a port name outside both lists can be typed; portName reads whatever text is
    // current.
    port_->setEditable(true);
    if (ws_) {
        // A workstation port name that is not listed now is kept as typed text, so OK does not
        // lose it.
        const int at = port_->findText(ws_->portName());
        if (at >= 0) port_->setCurrentIndex(at);
        else port_->setEditText(ws_->portName());
    }
    if (first) sn_->setText(QString::number(first->SerialNo));
    resize(380, 260);
}

TFormSettings::~TFormSettings() { run_.release(); }

bool TFormSettings::devicePageVisible() const { return tabs_->indexOf(devicePage_) >= 0; }

QString TFormSettings::portName() const { return port_->currentText().trimmed(); }

int TFormSettings::cellHolderCount() const {
    for (int i = 0; i < 3; ++i)
        if (holder_[i]->isChecked()) return kHolderSizes[i];
    return 8;
}

// Applies a changed, parsable serial number to the first instrument. The record is then set
// offline and given the first loaded profile. An empty, unparsable or unchanged entry leaves the
// record as it is.
void TFormSettings::updateSerialNumber() {
    auto first = ws_ ? ws_->instruments().GetAt(0) : nullptr;
    if (!first) return;
    bool ok = false;
    const int sn = sn_->text().trimmed().toInt(&ok);
    if (!ok || sn == first->SerialNo) return;
    first->SerialNo = sn;
    first->setStatus(isOffline);
    if (!ws_->profiles().empty()) first->Profile = ws_->profiles().front();
}

void TFormSettings::connectTestClicked() {
    auto first = ws_ ? ws_->instruments().GetAt(0) : nullptr;
    if (!first) return;
    // A test still running is stopped and the record set offline, so pressing again starts a new
    // test instead of being turned away below.
    if (first->status() == isBusy && run_) {
        run_.exam()->Stop();
        first->setStatus(isOffline);
    }
    updateSerialNumber();
    // Only an offline record is tested; a connected or ready instrument is left alone.
    if (first->status() != isOffline) return;
    // The test uses the chosen port; the program keeps its port until OK.
    const QString kept = ws_->portName();
    ws_->setPortName(portName());
    auto port = ws_->createPort();
    ws_->setPortName(kept);
    auto* exam = run_.create<TConnectExam>(this, port, first, this, &TFormSettings::handleMessage);
    if (!exam->Start()) ErrorBox(this, exam->errorText());
}

void TFormSettings::handleMessage(const ExamMessage& m) {
    if (m.id == WM_EXAM_CONNECTED) {
        InformationBox(this, UiText(QStringLiteral("M3"), QStringLiteral("Connect success!")));
        run_.release();  // closes the port
        // Only a success sets this value. A later failed test leaves it at 2.
        mainState_ = 2;
    } else if (m.id == WM_EXAM_LINK_LOST) {
        ErrorBox(this, QString::fromStdString(m.text));
        run_.release();
    }
}

// The typed serial number is applied even when no connect test ran; the port and holder choices
// are only read by the caller after accept.
void TFormSettings::okClicked() {
    updateSerialNumber();
    accept();
}

}  // namespace absorbix
