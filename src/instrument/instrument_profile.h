#pragma once
// Instrument model profiles: one ini file per model in "Instrument Settings".

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace absorbix {

class IniFile;

struct TInstrumentTypeParameter {
    int16_t TypeID = 10;
    QString Name = QStringLiteral("None");
    bool AutoCell = false;
    bool ReferCellFixed = false;
    int16_t CellCount = 6;
    uint8_t WaveType = 0;  // 0 single measurement, 1 double (file value minus 1)
    int32_t WaveMin = 200;
    int32_t WaveMax = 1100;
    float AbsMin = 0;
    double AbsMax = 4.0;
    float TMin = 0;
    double TMax = 100.0;
    float EMin = 0;
    double EMax = 10.0;
    int32_t MaxResultCount = 0;

    // Reads one profile; missing keys keep their defaults.
    static TInstrumentTypeParameter FromIni(const IniFile& ini);
    // The file this profile was read from (empty for a built one).
    QString SourceFile;
};

// Profiles are shared by pointer: instrument records point into this list.
using TProfileList = std::vector<std::shared_ptr<TInstrumentTypeParameter>>;

// Reads every *.ini of "<programFolder>/Instrument Settings" in name order.
// Returns false only when the program folder does not exist; a missing
// profile folder leaves the list empty.
bool LoadProfiles(const QString& programFolder, TProfileList& list);
std::shared_ptr<TInstrumentTypeParameter> FindProfileByType(int typeId, const TProfileList& list);
std::shared_ptr<TInstrumentTypeParameter> FindProfileByName(const QString& name, const TProfileList& list);

// The device file "UVDevice.ini" in the profile folder: the cell holder size
// the system settings chose ([Cell] CellCount, 8 when unset). Writing keeps
// the rest of the file as it was, in its own encoding. Returns false with
// the reason in *error when the file cannot be written; the old file is kept.
int ReadDeviceCellCount(const QString& profilesDir);
bool WriteDeviceCellCount(const QString& profilesDir, int cellCount, QString* error = nullptr);

// Self-test item labels shown for a model ("W Lamp", "D2 Lamp", ...); empty
// for models that show no items.
std::vector<QString> SelfTestItemLabels(int typeId);

}  // namespace absorbix
