#pragma once
// What a program start reads before it can talk to an instrument: the
// program folder, Settings.ini ([Settings], [Instrument]), the instrument
// profiles, the added instruments, and the name of the serial port.

#include <QString>
#include <QStringList>
#include <memory>

#include "instrument/instrument_manager.h"
#include "instrument/instrument_profile.h"
#include "instrument/serial_port.h"
#include "records/ini_file.h"
#include "records/program_folder.h"

namespace absorbix {

class Workstation {
public:
    // Prepares and reads the program folder. Returns false with error()
    // set when the folder cannot be made.
    bool load(const QString& home);

    const ProgramFolder& folder() const { return *folder_; }
    IniFile& settings() { return settings_; }
    const TProfileList& profiles() const { return profiles_; }
    TInstrumentManager& instruments() { return instruments_; }
    std::shared_ptr<TInstrumentRec> current() const { return instruments_.Current(); }
    const QStringList& warnings() const { return warnings_; }
    const QString& error() const { return error_; }

    // [Settings] COM (the port number of older settings files) and Port (the
    // port name: a device path or "sim").
    int comNumber() const;
    QString portName() const;
    void setPortName(const QString& name);  // an override, e.g. from --port
    // A closed port for the current port name; a registered kind of port
    // learns the current instrument's profile and serial number.
    std::shared_ptr<SerialPort> createPort() const;

    // [Settings] VerifyChecksum (default 1): 0 lets runs take answers whose
    // checksum does not match, for an instrument that computes it
    // differently. load() makes it the default of every run.
    bool verifyChecksum() const;

    // Writes [Instrument] and [Settings] back into Settings.ini.
    bool saveInstrumentSettings();

    // The lamp change-over wavelength last set on each instrument, by serial
    // number ([LampChangeover] of Settings.ini, tenths of a nanometre): the
    // instrument keeps the setting, so a later start knows it too. load()
    // hands it to the instrument records; remembering writes the key into
    // the file at once, keeping the rest of the file as it is on disk.
    int rememberedChangeover(int32_t serialNo) const;
    bool rememberChangeover(int32_t serialNo, int tenths);

private:
    std::unique_ptr<ProgramFolder> folder_;
    IniFile settings_;
    TProfileList profiles_;
    TInstrumentManager instruments_;
    QString portOverride_;
    QStringList warnings_;
    QString error_;
};

}  // namespace absorbix
