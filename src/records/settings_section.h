#pragma once
// One section of Settings.ini that a mode owns: its record, its Have flag in
// [Basic] and the field table that reads and writes it. Modes register their
// sections with the settings store (TSysSettings::RegisterSection); the store
// reads and writes every registered section in the order of registration.

#include <QByteArray>
#include <stdexcept>
#include <string>

#include "records/ini_file.h"
#include "records/settings_fields.h"

namespace absorbix {

class IniFile;

class TSettingsSection {
public:
    TSettingsSection(std::string name, std::string haveKey) : name_(std::move(name)), haveKey_(std::move(haveKey)) {}
    virtual ~TSettingsSection() = default;
    TSettingsSection(const TSettingsSection&) = delete;
    TSettingsSection& operator=(const TSettingsSection&) = delete;

    const std::string& Name() const { return name_; }     // "SpectrumParam"
    const std::string& HaveKey() const { return haveKey_; }  // "HaveSpectrumParam" in [Basic]
    // A record of this kind has been stored.
    bool Have() const { return have_; }
    void SetHave(bool have) { have_ = have; }

    // The record from its section; a missing section or key gives the
    // defaults. The Have flag is the store's to read.
    virtual void Read(const IniFile& ini) = 0;
    virtual void Write(IniFile& ini) const = 0;

private:
    std::string name_;
    std::string haveKey_;
    bool have_ = false;
};

// A section holding one parameter record, driven by its field table.
template <class P>
class TRecordSection : public TSettingsSection {
public:
    TRecordSection(std::string name, std::string haveKey, const settings::Fields<P>& fields)
        : TSettingsSection(std::move(name), std::move(haveKey)), fields_(fields) {}

    // A full copy of the stored record.
    P Get() const { return record_; }
    // Copies the record in and sets the Have flag.
    void Set(const P& p) {
        record_ = p;
        SetHave(true);
    }

    void Read(const IniFile& ini) override {
        P p = Fresh();
        settings::ReadFields(ini, Name(), fields_, p);
        Finish(p);
        record_ = std::move(p);
    }
    void Write(IniFile& ini) const override { settings::WriteFields(ini, Name(), fields_, record_); }

    // A record as the text of this section alone, and back, as a run
    // journal keeps a run's parameters; the stored record is not touched.
    QByteArray Text(const P& p) const {
        IniFile ini;
        settings::WriteFields(ini, Name(), fields_, p);
        return QByteArray::fromStdString(ini.text());
    }
    P FromText(const QByteArray& text) const {
        IniFile ini;
        ini.loadText(text.toStdString());
        P p = Fresh();
        settings::ReadFields(ini, Name(), fields_, p);
        Finish(p);
        return p;
    }

protected:
    // The record a read starts from.
    virtual P Fresh() const { return P{}; }
    // What a read does after the table, for fields the file does not decide.
    virtual void Finish(P&) const {}

private:
    const settings::Fields<P>& fields_;
    P record_{};
};

}  // namespace absorbix
