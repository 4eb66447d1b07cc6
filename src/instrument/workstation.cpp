#include "instrument/workstation.h"

#include "instrument/exam.h"
#include "instrument/port_registry.h"

namespace absorbix {

bool Workstation::load(const QString& home) {
    error_.clear();
    warnings_.clear();
    if (!ProgramFolder::Prepare(home, &error_)) return false;
    folder_ = std::make_unique<ProgramFolder>(home);
    LoadProfiles(home, profiles_);
    settings_.load(folder_->settingsFile());
    instruments_.Clear();
    instruments_.ReadFrom(settings_, profiles_, &warnings_);
    TExam::SetDefaultVerifyChecksum(verifyChecksum());
    return true;
}

bool Workstation::verifyChecksum() const { return settings_.readInt("Settings", "VerifyChecksum", 1) != 0; }

int Workstation::comNumber() const { return static_cast<int>(settings_.readInt("Settings", "COM", 1)); }

QString Workstation::portName() const {
    if (!portOverride_.isEmpty()) return portOverride_;
    const QString port = settings_.readString("Settings", "Port").trimmed();
    if (!port.isEmpty()) return port;
    // Older settings name only a port number: COM n is the n-th serial line.
    return QStringLiteral("/dev/ttyS%1").arg(comNumber() - 1);
}

void Workstation::setPortName(const QString& name) { portOverride_ = name; }

std::shared_ptr<SerialPort> Workstation::createPort() const {
    TPortRequest request{portName().toStdString()};
    if (auto inst = current(); inst && inst->Profile) {
        request.profile = inst->Profile.get();
        request.serialNo = inst->SerialNo;
    }
    return std::shared_ptr<SerialPort>(CreateSerialPort(request));
}

bool Workstation::saveInstrumentSettings() {
    instruments_.WriteTo(settings_);
    settings_.writeInt("Settings", "COM", comNumber());
    if (!settings_.hasKey("Settings", "Port")) settings_.writeString("Settings", "Port", portName());
    settings_.writeInt("Settings", "VerifyChecksum", verifyChecksum() ? 1 : 0);
    if (!folder_) return false;
    return settings_.save(folder_->settingsFile());
}

}  // namespace absorbix
