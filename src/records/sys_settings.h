#pragma once
// The settings store: the last-used parameter record of every mode (acidity
// excepted) and of cell correction, flags telling which of them were ever
// stored, and the spectrum channel colours, all in Settings.ini of the
// program folder. It reads the whole file at start-up, hands out copies and
// takes back changed records, and writes its sections again when asked. The
// main window's own sections ([Instrument], [Settings], [PrintEdit],
// [Language]) share the file; the store keeps them as they are.
//
// Each mode, and cell correction, owns its section (its record and field
// table) and registers it with the store (RegisterModeSettings in
// src/modes); the store itself keeps [Basic] (the Have flags) and the
// channel colours. The files written keep the order of old: [Basic], then
// the sections in the order of registration, [CellEmnParam] last.
//
// Two habits of the file format are kept on purpose, because existing files
// rely on them (both live with their modes' tables):
//  - [QuantitativeParam] keeps the absorbance formulas under one key
//    "AbsFormulaList" (so only the last one survives a save) plus a count;
//    a read repeats that text count times.
//  - [DNAProtParam] reads "WLCoef" and writes "WlCoef"; keys are case-blind,
//    so both name the same entry.

#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "records/settings_section.h"

namespace absorbix {

class IniFile;

class TSysSettings {
public:
    // Lists longer than this in a settings file are taken as damaged and cut.
    static constexpr int kMaxListCount = settings::kMaxListCount;

    // Remembers the program folder when it exists and creates its "Temp"
    // subfolder; the ini file is Settings.ini there (the bare name when the
    // folder does not exist).
    explicit TSysSettings(const QString& programFolder);
    ~TSysSettings();

    // Adds a mode's section. A section registered after Load is read from
    // the file at once; a second section of the same name is refused.
    bool RegisterSection(std::unique_ptr<TSettingsSection> section);
    TSettingsSection* FindSection(const std::string& name);
    const TSettingsSection* FindSection(const std::string& name) const;

    // Reads every section; a missing file or key gives the defaults.
    void Load();
    // Writes [Basic] and the registered sections, keeping
    // every other section of the file. A file that cannot be written keeps
    // its old content; the result tells whether the write succeeded.
    bool Save();

    // Spectrum channel colours, "ChannelCount" and "C_0", "C_1", ... in
    // [SpectrumParam]. Read replaces the list's content.
    void ReadChannelColors(QStringList& colors) const;
    bool WriteChannelColors(const QStringList& colors);

    const QString& ProgramFolder() const { return programFolder_; }
    const QString& TempFolder() const { return tempFolder_; }
    const QString& IniPath() const { return iniPath_; }
    const QString& LastError() const { return lastError_; }

private:
    void ReadAll(const IniFile& ini);
    void WriteAll(IniFile& ini) const;

    std::vector<std::unique_ptr<TSettingsSection>> sections_;
    bool loaded_ = false;
    QString programFolder_;
    QString tempFolder_;
    QString iniPath_;
    QString lastError_;
};

// The record section `name` of a store; throws std::logic_error when no
// section of that name and record type is registered.
template <class P>
TRecordSection<P>& RecordSectionOf(TSysSettings& s, const std::string& name) {
    auto* section = dynamic_cast<TRecordSection<P>*>(s.FindSection(name));
    if (!section) throw std::logic_error("The settings section [" + name + "] is not registered with the store.");
    return *section;
}

template <class P>
const TRecordSection<P>& RecordSectionOf(const TSysSettings& s, const std::string& name) {
    auto* section = dynamic_cast<const TRecordSection<P>*>(s.FindSection(name));
    if (!section) throw std::logic_error("The settings section [" + name + "] is not registered with the store.");
    return *section;
}

}  // namespace absorbix
