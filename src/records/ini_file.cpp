#include "records/ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <SimpleIni.h>
#include <cstdlib>
#include <list>

namespace absorbix {

struct IniFile::Impl {
    CSimpleIniA ini{/*isUtf8=*/true, /*multiKey=*/false, /*multiLine=*/false};
};

IniFile::IniFile() : d(std::make_unique<Impl>()) {
    d->ini.SetSpaces(false);  // "Key=Value", as the installed files are written
}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

bool IniFile::load(const QString& path) {
    d->ini.Reset();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    loadText(bytes.toStdString());
    return true;
}

void IniFile::loadText(const std::string& text) {
    d->ini.Reset();
    d->ini.LoadData(text.data(), text.size());
}

std::string IniFile::text() const {
    std::string out;
    d->ini.Save(out, /*addSignature=*/false);
    return out;
}

bool IniFile::save(const QString& path) {
    error_.clear();
    const std::string out = text();
    QSaveFile f(path);
    // Unbuffered: a short write must be seen here, not lost in the flush.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error_ = QStringLiteral("Cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    if (f.write(out.data(), static_cast<qint64>(out.size())) != static_cast<qint64>(out.size())) {
        f.cancelWriting();
        error_ = QStringLiteral("Cannot write %1: the disk is full").arg(path);
        return false;
    }
    if (!f.commit()) {
        error_ = QStringLiteral("Cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

bool IniFile::hasSection(const std::string& section) const { return d->ini.GetSection(section.c_str()) != nullptr; }

bool IniFile::hasKey(const std::string& section, const std::string& key) const {
    return d->ini.GetValue(section.c_str(), key.c_str(), nullptr) != nullptr;
}

std::vector<std::string> IniFile::sections() const {
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllSections(names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> out;
    for (const auto& n : names) out.emplace_back(n.pItem);
    return out;
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllKeys(section.c_str(), names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> out;
    for (const auto& n : names) out.emplace_back(n.pItem);
    return out;
}

QString IniFile::readString(const std::string& section, const std::string& key, const QString& def) const {
    const char* v = d->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    return v ? QString::fromUtf8(v) : def;
}

long IniFile::readInt(const std::string& section, const std::string& key, long def) const {
    const char* v = d->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!v) return def;
    std::string s(v);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.pop_back();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    s = s.substr(i);
    if (s.empty()) return def;
    int base = 10;
    bool neg = false;
    size_t pos = 0;
    if (s[pos] == '-' || s[pos] == '+') neg = s[pos++] == '-';
    if (s.compare(pos, 2, "0x") == 0 || s.compare(pos, 2, "0X") == 0) {
        base = 16;
        pos += 2;
    } else if (pos < s.size() && s[pos] == '$') {
        base = 16;
        pos += 1;
    }
    if (pos >= s.size()) return def;
    char* end = nullptr;
    const long value = std::strtol(s.c_str() + pos, &end, base);
    if (!end || *end != '\0') return def;
    return neg ? -value : value;
}

double IniFile::readDouble(const std::string& section, const std::string& key, double def) const {
    const char* v = d->ini.GetValue(section.c_str(), key.c_str(), nullptr);
    if (!v) return def;
    bool ok = false;
    const double value = QString::fromUtf8(v).trimmed().toDouble(&ok);
    return ok ? value : def;
}

bool IniFile::readBool(const std::string& section, const std::string& key, bool def) const {
    return readInt(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const std::string& section, const std::string& key, const QString& value) {
    d->ini.SetValue(section.c_str(), key.c_str(), value.toUtf8().constData());
}

void IniFile::writeInt(const std::string& section, const std::string& key, long value) {
    d->ini.SetValue(section.c_str(), key.c_str(), std::to_string(value).c_str());
}

void IniFile::writeDouble(const std::string& section, const std::string& key, double value) {
    d->ini.SetValue(section.c_str(), key.c_str(), QString::number(value, 'g', 15).toUtf8().constData());
}

void IniFile::writeBool(const std::string& section, const std::string& key, bool value) {
    writeInt(section, key, value ? 1 : 0);
}

void IniFile::eraseSection(const std::string& section) { d->ini.Delete(section.c_str(), nullptr); }

void IniFile::eraseKey(const std::string& section, const std::string& key) {
    d->ini.Delete(section.c_str(), key.c_str());
}

}  // namespace absorbix
