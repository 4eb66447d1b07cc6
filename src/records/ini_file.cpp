#include "records/ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <SimpleIni.h>
#include <cstdlib>
#include <list>

#include "records/text_decoding.h"

namespace absorbix {

namespace {

bool IsAscii(const std::string& s) {
    for (const char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// Windows line endings when the file's first line ends in one.
bool UsesCrLf(const QByteArray& bytes) {
    const qsizetype lf = bytes.indexOf('\n');
    return lf > 0 && bytes[lf - 1] == '\r';
}

// A line that opens a section with "[" but never closes it would make the
// parser run on to the next "]" in the file, swallowing the following lines
// into the section's name; every save would then write one more line. Such a
// line is read as the section it names, up to the end of the line, and is
// written back closed. A line ends at a line feed or a carriage return (the
// parser takes a lone carriage return for a line end too).
QByteArray CloseOpenSectionLines(const QByteArray& bytes) {
    QByteArray out;
    out.reserve(bytes.size() + 8);
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\n' && bytes[end] != '\r') ++end;
        const QByteArray line = bytes.mid(start, end - start);
        qsizetype first = 0;
        while (first < line.size() && (line[first] == ' ' || line[first] == '\t')) ++first;
        out += line;
        if (first < line.size() && line[first] == '[' && !line.contains(']')) out += ']';
        // The line end as it was: CR LF, CR or LF.
        qsizetype next = end;
        if (next < bytes.size() && bytes[next] == '\r') ++next;
        if (next < bytes.size() && bytes[next] == '\n') ++next;
        out += bytes.mid(end, next - end);
        start = next;
    }
    return out;
}

}  // namespace

// The parser holds the file's own bytes; texts are converted only where they
// cross this class, so nothing that is not read or written is re-encoded.
// GB18030 never uses the bytes of line ends, '=', blanks or tabs inside a
// character, so the parser splits such a file correctly.
struct IniFile::Impl {
    CSimpleIniA ini{/*isUtf8=*/true, /*multiKey=*/false, /*multiLine=*/false};
    TextEncoding encoding = TextEncoding::Utf8;
    bool crlf = false;

    void reset() {
        ini.Reset();
        encoding = TextEncoding::Utf8;
        crlf = false;
    }
    void parse(const QByteArray& bytes) {
        ini.LoadData(bytes.constData(), static_cast<size_t>(bytes.size()));
        // A section line without a name ("[]", or "[" closed above) and
        // without keys would be saved as blank lines at the top of the
        // file, which the next load no longer sees as a section: the second
        // save would differ from the first. Such a section holds nothing.
        if (ini.GetSectionSize("") == 0) ini.Delete("", nullptr);
    }
    // A UTF-8 name or value as the file's bytes.
    std::string bytes(const std::string& utf8) const {
        if (encoding == TextEncoding::Utf8 || IsAscii(utf8)) return utf8;
        return EncodeText(QString::fromStdString(utf8), encoding).toStdString();
    }
    std::string bytes(const QString& text) const { return EncodeText(text, encoding).toStdString(); }
    QString decode(const char* raw) const { return DecodeText(QByteArray(raw), encoding); }
    std::string utf8Name(const char* raw) const { return decode(raw).toStdString(); }
    const char* value(const std::string& section, const std::string& key) const {
        return ini.GetValue(bytes(section).c_str(), bytes(key).c_str(), nullptr);
    }
};

IniFile::IniFile() : d(std::make_unique<Impl>()) {
    d->ini.SetSpaces(false);  // "Key=Value", as the installed files are written
}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

bool IniFile::load(const QString& path) {
    d->reset();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    d->encoding = DetectTextEncoding(bytes);
    d->crlf = UsesCrLf(bytes);
    // A GB18030 file cut off mid-character (a power cut while it was being
    // written) counts as GB18030; its last line would not once a save put a
    // line end after the cut, and the next load would take the whole file
    // for UTF-8 and lose every text in it. The cut is kept as the
    // replacement character that reading it gives.
    QByteArray parsed = d->encoding == TextEncoding::Gb18030 ? CloseCutGb18030Tail(bytes) : bytes;
    d->parse(CloseOpenSectionLines(parsed));
    return true;
}

void IniFile::loadText(const std::string& text) {
    d->reset();
    d->parse(CloseOpenSectionLines(QByteArray::fromStdString(text)));
}

std::string IniFile::text() const {
    std::string out;
    d->ini.Save(out, /*addSignature=*/false);
    if (!d->crlf) return out;
    std::string crlf;
    crlf.reserve(out.size() + out.size() / 16);
    for (const char c : out) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    return crlf;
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

bool IniFile::hasSection(const std::string& section) const {
    return d->ini.GetSection(d->bytes(section).c_str()) != nullptr;
}

bool IniFile::hasKey(const std::string& section, const std::string& key) const {
    return d->value(section, key) != nullptr;
}

std::vector<std::string> IniFile::sections() const {
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllSections(names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> out;
    for (const auto& n : names) out.push_back(d->utf8Name(n.pItem));
    return out;
}

std::vector<std::string> IniFile::keys(const std::string& section) const {
    CSimpleIniA::TNamesDepend names;
    d->ini.GetAllKeys(d->bytes(section).c_str(), names);
    names.sort(CSimpleIniA::Entry::LoadOrder());
    std::vector<std::string> out;
    for (const auto& n : names) out.push_back(d->utf8Name(n.pItem));
    return out;
}

QString IniFile::readString(const std::string& section, const std::string& key, const QString& def) const {
    const char* v = d->value(section, key);
    return v ? d->decode(v) : def;
}

long IniFile::readInt(const std::string& section, const std::string& key, long def) const {
    const char* v = d->value(section, key);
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
    const char* v = d->value(section, key);
    if (!v) return def;
    bool ok = false;
    const double value = QString::fromUtf8(v).trimmed().toDouble(&ok);
    return ok ? value : def;
}

bool IniFile::readBool(const std::string& section, const std::string& key, bool def) const {
    return readInt(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const std::string& section, const std::string& key, const QString& value) {
    d->ini.SetValue(d->bytes(section).c_str(), d->bytes(key).c_str(), d->bytes(value).c_str());
}

void IniFile::writeInt(const std::string& section, const std::string& key, long value) {
    d->ini.SetValue(d->bytes(section).c_str(), d->bytes(key).c_str(), std::to_string(value).c_str());
}

void IniFile::writeDouble(const std::string& section, const std::string& key, double value) {
    d->ini.SetValue(d->bytes(section).c_str(), d->bytes(key).c_str(), QString::number(value, 'g', 15).toLatin1().constData());
}

void IniFile::writeBool(const std::string& section, const std::string& key, bool value) {
    writeInt(section, key, value ? 1 : 0);
}

void IniFile::eraseSection(const std::string& section) { d->ini.Delete(d->bytes(section).c_str(), nullptr); }

void IniFile::eraseKey(const std::string& section, const std::string& key) {
    d->ini.Delete(d->bytes(section).c_str(), d->bytes(key).c_str());
}

}  // namespace absorbix
