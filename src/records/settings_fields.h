#pragma once
// Field tables of Settings.ini sections: one table per record section drives
// both the read and the write, so the two never drift apart. An entry knows
// how to read its keys into the record and write them back; the makers below
// cover the common kinds, and a section with habits of its own adds entries
// of its own.

#include <QString>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "records/ini_file.h"

namespace absorbix::settings {

// Lists longer than this in a settings file are taken as damaged and cut.
inline constexpr int kMaxListCount = 1000;

// Shortest text that reads back as the same value.
template <class T>
QString NumberText(T value) {
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    return QString::fromLatin1(buf, static_cast<qsizetype>(res.ptr - buf));
}

inline std::string Key(const char* prefix, int n, const char* suffix = "") {
    return std::string(prefix) + std::to_string(n) + suffix;
}

inline int ReadCount(const IniFile& ini, const std::string& s, const std::string& key, int def) {
    const long n = ini.readInt(s, key, def);
    return static_cast<int>(std::clamp<long>(n, 0, kMaxListCount));
}

inline QString NoneText(int i) { return QStringLiteral("None") + QString::number(i + 1); }

template <class P>
struct Entry {
    std::function<void(const IniFile&, const std::string&, P&)> read;
    std::function<void(IniFile&, const std::string&, const P&)> write;
};

template <class P>
using Fields = std::vector<Entry<P>>;

template <class P, class T>
Entry<P> Int(const char* key, T P::*m, long def) {
    return {[=](const IniFile& ini, const std::string& s, P& p) { p.*m = static_cast<T>(ini.readInt(s, key, def)); },
            [=](IniFile& ini, const std::string& s, const P& p) { ini.writeInt(s, key, p.*m); }};
}

template <class P>
Entry<P> Bool(const char* key, bool P::*m, bool def) {
    return {[=](const IniFile& ini, const std::string& s, P& p) { p.*m = ini.readBool(s, key, def); },
            [=](IniFile& ini, const std::string& s, const P& p) { ini.writeBool(s, key, p.*m); }};
}

// A float or double, written as its shortest exact text.
template <class P, class T>
Entry<P> Real(const char* key, T P::*m, double def) {
    return {[=](const IniFile& ini, const std::string& s, P& p) { p.*m = static_cast<T>(ini.readDouble(s, key, def)); },
            [=](IniFile& ini, const std::string& s, const P& p) { ini.writeString(s, key, NumberText(p.*m)); }};
}

// A text, empty when missing.
template <class P>
Entry<P> Text(const char* key, QString P::*m) {
    return {[=](const IniFile& ini, const std::string& s, P& p) { p.*m = ini.readString(s, key, {}); },
            [=](IniFile& ini, const std::string& s, const P& p) { ini.writeString(s, key, p.*m); }};
}

// Wavelength list: "WaveCount", then "Wave" + index from 0, entry i
// defaulting to 5000 + 10 i.
template <class P>
Entry<P> Waves(std::vector<int32_t> P::*m) {
    return {[=](const IniFile& ini, const std::string& s, P& p) {
                std::vector<int32_t>& out = p.*m;
                out.clear();
                const int n = ReadCount(ini, s, "WaveCount", 0);
                for (int i = 0; i < n; ++i)
                    out.push_back(static_cast<int32_t>(ini.readInt(s, Key("Wave", i), 5000 + 10 * i)));
            },
            [=](IniFile& ini, const std::string& s, const P& p) {
                const std::vector<int32_t>& waves = p.*m;
                ini.writeInt(s, "WaveCount", static_cast<long>(waves.size()));
                for (size_t i = 0; i < waves.size(); ++i) ini.writeInt(s, Key("Wave", static_cast<int>(i)), waves[i]);
            }};
}

// Cell list: count key (default 1), then prefix + number from 1, each
// defaulting to 1. A read also sets `first` (when given) to the first cell,
// 1 for an empty list.
template <class P>
Entry<P> Cells(const char* countKey, const char* prefix, std::vector<int32_t> P::*m, uint16_t P::*first = nullptr) {
    return {[=](const IniFile& ini, const std::string& s, P& p) {
                std::vector<int32_t>& out = p.*m;
                out.clear();
                const int n = ReadCount(ini, s, countKey, 1);
                for (int i = 1; i <= n; ++i) out.push_back(static_cast<int32_t>(ini.readInt(s, Key(prefix, i), 1)));
                if (first) p.*first = out.empty() ? uint16_t{1} : static_cast<uint16_t>(out.front());
            },
            [=](IniFile& ini, const std::string& s, const P& p) {
                const std::vector<int32_t>& cells = p.*m;
                ini.writeInt(s, countKey, static_cast<long>(cells.size()));
                for (size_t i = 0; i < cells.size(); ++i)
                    ini.writeInt(s, Key(prefix, static_cast<int>(i) + 1), cells[i]);
            }};
}

// The repeat-run keys every record section ends with.
template <class P>
void AddRepeatFields(Fields<P>& f) {
    f.push_back(Int("ScanMode", &P::ScanMode, 0));
    f.push_back(Int("SaveMode", &P::SaveMode, 0));
    f.push_back(Int("ReapeatTimes", &P::ReapeatTimes, 1));
    f.push_back(Int("TimeInterval", &P::TimeInterval, 1));
}

template <class P>
void ReadFields(const IniFile& ini, const std::string& s, const Fields<P>& fields, P& p) {
    for (const Entry<P>& e : fields) e.read(ini, s, p);
}

template <class P>
void WriteFields(IniFile& ini, const std::string& s, const Fields<P>& fields, const P& p) {
    for (const Entry<P>& e : fields) e.write(ini, s, p);
}

}  // namespace absorbix::settings
