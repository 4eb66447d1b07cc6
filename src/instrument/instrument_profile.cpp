/*
 * Reads instrument model profiles from the .ini files in the program folder's "Instrument
 * Settings" directory and finds them by TypeID or by Name. It also reads and writes the cell count
 * kept in UVDevice.ini in a given directory. Both finders return the first match in list order, so
 * when two files share a TypeID, the one whose name sorts first wins.
 */
#include "instrument/instrument_profile.h"

#include <QDir>
#include <QFileInfo>

#include "instrument/model_capabilities.h"
#include "records/ini_file.h"

namespace absorbix {

TInstrumentTypeParameter TInstrumentTypeParameter::FromIni(const IniFile& ini) {
    TInstrumentTypeParameter p;
    // Every key that is absent falls back to the default given in its read.
    p.TypeID = static_cast<int16_t>(ini.readInt("General", "TypeID", 10));
    p.Name = ini.readString("General", "Name", QStringLiteral("None"));
    p.AutoCell = ini.readBool("Cell", "AutoCell", false);
    p.ReferCellFixed = ini.readBool("Cell", "ReferCellFixed", false);
    p.CellCount = static_cast<int16_t>(ini.readInt("Cell", "CellCount", 6));
    // The file counts WaveType from 1 and the profile from 0, so the default 1 gives 0; a value of
    // 0 in the file wraps to 255 in the uint8_t.
    p.WaveType = static_cast<uint8_t>(ini.readInt("Wave", "WaveType", 1) - 1);
    p.WaveMin = static_cast<int32_t>(ini.readInt("WaveRange", "Min", 200));
    p.WaveMax = static_cast<int32_t>(ini.readInt("WaveRange", "Max", 1100));
    p.AbsMin = static_cast<float>(ini.readDouble("ResultRange", "AbsMin", 0));
    p.AbsMax = ini.readDouble("ResultRange", "AbsMax", 4.0);
    p.TMin = static_cast<float>(ini.readDouble("ResultRange", "TMin", 0));
    p.TMax = ini.readDouble("ResultRange", "TMax", 100.0);
    p.EMin = static_cast<float>(ini.readDouble("ResultRange", "EMin", 0));
    p.EMax = ini.readDouble("ResultRange", "EMax", 10.0);
    p.MaxResultCount = static_cast<int32_t>(ini.readInt("KineticsScan", "MaxResultCount", 0));
    return p;
}

bool LoadProfiles(const QString& programFolder, TProfileList& list) {
    // A path that is not a folder returns false and leaves the list untouched; a missing
    // "Instrument Settings" folder returns true with an empty list.
    if (!QFileInfo(programFolder).isDir()) return false;
    list.clear();
    const QDir dir(QDir(programFolder).filePath(QStringLiteral("Instrument Settings")));
    if (!dir.exists()) return true;
    // Name order, case-blind, so every machine lists the files alike.
    const QStringList files =
        dir.entryList({QStringLiteral("*.ini"), QStringLiteral("*.INI"), QStringLiteral("*.Ini")},
                      QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    QStringList seen;
    for (const QString& f : files) {
        // seen drops any name listed more than once across the three patterns.
        if (seen.contains(f)) continue;
        seen << f;
        IniFile ini;
        ini.load(dir.filePath(f));
        auto p = std::make_shared<TInstrumentTypeParameter>(TInstrumentTypeParameter::FromIni(ini));
        // SourceFile holds the full path, not only the file name.
        p->SourceFile = dir.filePath(f);
        list.push_back(std::move(p));
    }
    return true;
}

std::shared_ptr<TInstrumentTypeParameter> FindProfileByType(int typeId, const TProfileList& list) {
    for (const auto& p : list)
        if (p->TypeID == typeId) return p;
    return nullptr;
}

std::shared_ptr<TInstrumentTypeParameter> FindProfileByName(const QString& name, const TProfileList& list) {
    for (const auto& p : list)
        if (p->Name == name) return p;
    return nullptr;
}

namespace {
QString DeviceFile(const QString& profilesDir) { return QDir(profilesDir).filePath(QStringLiteral("UVDevice.ini")); }
}  // namespace

// Gives 8 when the file or its CellCount key is missing.
int ReadDeviceCellCount(const QString& profilesDir) {
    IniFile ini;
    ini.load(DeviceFile(profilesDir));
    return static_cast<int>(ini.readInt("Cell", "CellCount", 8));
}

bool WriteDeviceCellCount(const QString& profilesDir, int cellCount, QString* error) {
    const QString path = DeviceFile(profilesDir);
    IniFile ini;
    // Loading first makes the rewrite start from the file's current contents instead of an empty
    // one; on a failed save, error receives IniFile's own text.
    ini.load(path);
    ini.writeInt("Cell", "CellCount", cellCount);
    if (ini.save(path)) return true;
    if (error) *error = ini.errorText();
    return false;
}

// Resolves the type id to its capabilities and uses the capabilities overload.
std::vector<QString> SelfTestItemLabels(int typeId) { return SelfTestItemLabels(CapabilitiesOf(typeId)); }

}  // namespace absorbix
