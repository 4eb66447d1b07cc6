#pragma once
// System settings: the first instrument's serial number, the serial port
// (the ports of this machine and the emulator "sim") with a connect test,
// and the cell holder size for the models with a changeable holder.

#include <QString>
#include <memory>

#include "instrument/exam_messages.h"
#include "kit/run_owner.h"
#include "kit/dialogs/language_dialog.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace absorbix {

class Workstation;

class TFormSettings : public LanguageDialog {
    Q_OBJECT
public:
    explicit TFormSettings(Workstation* ws, QWidget* parent = nullptr);
    ~TFormSettings() override;

    void connectTestClicked();
    void okClicked();
    void handleMessage(const ExamMessage& m);

    // Results for the main window once the dialog closed with OK.
    QString portName() const;
    int cellHolderCount() const;  // 2, 4 or 8
    // 2 after a successful connect test, -1 when the state stays as it is.
    int resultMainState() const { return mainState_; }

    QLineEdit* serialEdit() const { return sn_; }
    QComboBox* portCombo() const { return port_; }
    QTabWidget* pages() const { return tabs_; }
    bool devicePageVisible() const;

    // [Cell] CellCount of UVDevice.ini in the profiles folder (default 8).
    static int ReadHolderCount(const QString& profilesDir);

private:
    void updateSerialNumber();

    Workstation* ws_ = nullptr;
    RunOwner run_;
    int mainState_ = -1;
    QTabWidget* tabs_ = nullptr;
    QWidget* devicePage_ = nullptr;
    QLineEdit* sn_ = nullptr;
    QComboBox* port_ = nullptr;
    QRadioButton* holder_[3] = {};
};

}  // namespace absorbix
