/*
 * Gathers what a start needs before it talks to an instrument, and answers port and checksum
 * questions from [Settings]. load() must succeed first: it creates folder_, and without it
 * saveInstrumentSettings and rememberChangeover return false. Reads go to the in-memory settings_.
 * saveInstrumentSettings writes that whole copy, while rememberChangeover also patches one key
 * into the file on disk.
 */
#include "instrument/workstation.h"

#include <QFile>

#include "instrument/exam.h"
#include "instrument/port_registry.h"

namespace absorbix {

namespace {

constexpr const char* kChangeoverSection = "LampChangeover";

// Eight decimal digits with leading zeros, so serial 1234 becomes the key 00001234.
std::string SerialKey(int32_t serialNo) { return QStringLiteral("%1").arg(serialNo, 8, 10, QLatin1Char('0')).toStdString(); }

}  // namespace

bool Workstation::load(const QString& home) {
    error_.clear();
    warnings_.clear();
    // On failure nothing below runs, so folder_, profiles and instruments keep whatever an earlier
    // load left.
    if (!ProgramFolder::Prepare(home, &error_)) return false;
    folder_ = std::make_unique<ProgramFolder>(home);
    LoadProfiles(home, profiles_);
    settings_.load(folder_->settingsFile());
    // Emptied first so a second load does not add the file's instruments again.
    instruments_.Clear();
    instruments_.ReadFrom(settings_, profiles_, &warnings_);
    for (int i = 0; i < instruments_.Count(); ++i) {
        auto rec = instruments_.GetAt(i);
        rec->Known.Changeover = rememberedChangeover(rec->SerialNo);
    }
    TExam::SetDefaultVerifyChecksum(verifyChecksum());
    return true;
}

bool Workstation::verifyChecksum() const { return settings_.readInt("Settings", "VerifyChecksum", 1) != 0; }

int Workstation::comNumber() const { return static_cast<int>(settings_.readInt("Settings", "COM", 1)); }

// Order: the override, then a non-blank Port, then a name derived from COM; COM 3 gives
// /dev/ttyS2.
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
    // An existing Port is never replaced, not even by an override; a missing one is filled with
    // portName(), override included.
    if (!settings_.hasKey("Settings", "Port")) settings_.writeString("Settings", "Port", portName());
    settings_.writeInt("Settings", "VerifyChecksum", verifyChecksum() ? 1 : 0);
    if (!folder_) return false;
    return settings_.save(folder_->settingsFile());
}

int Workstation::rememberedChangeover(int32_t serialNo) const {
    const long tenths = settings_.readInt(kChangeoverSection, SerialKey(serialNo), 0);
    // Zero, negatives and values above 0xFFFF all read as 0, which is also the answer for a serial
    // with no key; 3400 comes back as 3400.
    return tenths > 0 && tenths <= 0xFFFF ? static_cast<int>(tenths) : 0;
}

bool Workstation::rememberChangeover(int32_t serialNo, int tenths) {
    settings_.writeInt(kChangeoverSection, SerialKey(serialNo), tenths);
    if (!folder_) return false;
    // Other parts of the program write their own sections of the file:
    // read it again so only this key changes.
    const QString path = folder_->settingsFile();
    IniFile onDisk;
    // A file that exists but cannot be read is not written over.
    if (QFile::exists(path) && !onDisk.load(path)) return false;
    onDisk.writeInt(kChangeoverSection, SerialKey(serialNo), tenths);
    return onDisk.save(path);
}

}  // namespace absorbix
