/*
 * Keeps the registered settings sections and moves them between themselves and the ini file chosen
 * in the constructor. Load reads the [Basic] Have flag of every section, then lets each section
 * read its own keys, and marks the store loaded so that a section registered later is read at
 * once. Save and WriteChannelColors first load the file as it is, so that sections the store does
 * not write survive; they then write, save and record the error text. The channel colours are read
 * from the file on every call, not kept in memory.
 */
#include "records/sys_settings.h"

#include <QDir>
#include <QFileInfo>
#include <string>

#include "records/ini_file.h"

namespace absorbix {

using namespace settings;

namespace {

const std::string kBasic = "Basic";
const std::string kSpectrum = "SpectrumParam";  // shared with the channel colours
}  // namespace

TSysSettings::TSysSettings(const QString& programFolder) {
    if (!programFolder.isEmpty() && QFileInfo(programFolder).isDir()) {
        // The absolute path gets a trailing slash, so the temp folder and ini path below are built
        // by plain concatenation.
        programFolder_ = QDir(programFolder).absolutePath() + QLatin1Char('/');
        tempFolder_ = programFolder_ + QStringLiteral("Temp/");
        QDir().mkpath(tempFolder_);
        iniPath_ = programFolder_ + QStringLiteral("Settings.ini");
    } else {
        iniPath_ = QStringLiteral("Settings.ini");
    }
}

TSysSettings::~TSysSettings() = default;

bool TSysSettings::RegisterSection(std::unique_ptr<TSettingsSection> section) {
    // [Basic] is refused as a section name because the store writes the Have flags under it, and a
    // section of that name would mix its keys with them.
    if (!section || FindSection(section->Name()) || section->Name() == kBasic)
        return false;
    if (loaded_) {
        IniFile ini;
        ini.load(iniPath_);
        // The Have flag is set before Read, in the same order ReadAll uses for sections present at
        // Load.
        section->SetHave(ini.readBool(kBasic, section->HaveKey(), false));
        section->Read(ini);
    }
    sections_.push_back(std::move(section));
    return true;
}

TSettingsSection* TSysSettings::FindSection(const std::string& name) {
    for (const auto& s : sections_)
        if (s->Name() == name) return s.get();
    return nullptr;
}

const TSettingsSection* TSysSettings::FindSection(const std::string& name) const {
    // The const overload reuses the non-const search; the pointer it returns is handed out only as
    // const.
    return const_cast<TSysSettings*>(this)->FindSection(name);
}

void TSysSettings::Load() {
    IniFile ini;
    ini.load(iniPath_);  // a missing file reads as empty: all defaults
    ReadAll(ini);
    loaded_ = true;
}

void TSysSettings::ReadAll(const IniFile& ini) {
    // Every Have flag is set before any section reads its own keys.
    for (const auto& s : sections_) s->SetHave(ini.readBool(kBasic, s->HaveKey(), false));
    for (const auto& s : sections_) s->Read(ini);
}

void TSysSettings::WriteAll(IniFile& ini) const {
    // The [Basic] flags are written before any section, so a file built from nothing starts with
    // [Basic].
    for (const auto& s : sections_) ini.writeBool(kBasic, s->HaveKey(), s->Have());
    for (const auto& s : sections_) s->Write(ini);
}

bool TSysSettings::Save() {
    IniFile ini;
    ini.load(iniPath_);  // keep the sections the store does not own
    WriteAll(ini);
    const bool ok = ini.save(iniPath_);
    // A successful save clears the last error; a failed one keeps the IniFile's text for
    // LastError.
    lastError_ = ok ? QString() : ini.errorText();
    return ok;
}

void TSysSettings::ReadChannelColors(QStringList& colors) const {
    IniFile ini;
    ini.load(iniPath_);
    colors.clear();
    const int n = ReadCount(ini, kSpectrum, "ChannelCount", 0);
    for (int i = 0; i < n; ++i) colors.push_back(ini.readString(kSpectrum, Key("C_", i), {}));
}

bool TSysSettings::WriteChannelColors(const QStringList& colors) {
    IniFile ini;
    ini.load(iniPath_);
    ini.writeInt(kSpectrum, "ChannelCount", static_cast<long>(colors.size()));
    // The count is written first, so a shorter list lowers it; higher "C_" keys left from a longer
    // list are not removed, but a read stops at the count.
    for (qsizetype i = 0; i < colors.size(); ++i) ini.writeString(kSpectrum, Key("C_", static_cast<int>(i)), colors[i]);
    const bool ok = ini.save(iniPath_);
    lastError_ = ok ? QString() : ini.errorText();
    return ok;
}

}  // namespace absorbix
