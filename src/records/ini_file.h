#pragma once
// A Windows-style ini file with case-blind section and key names, read and
// written the way the program's settings files expect: booleans as 0/1,
// integers in decimal, no byte-order mark on save.
//
// Older installations wrote these files in the Chinese code page GB18030 and
// may still share them with this program. A file is taken as UTF-8 when its
// bytes are valid UTF-8, else as GB18030; texts are decoded when read and
// encoded when written in that same encoding, and a save keeps the file's
// line endings, so the older program can still read what this one wrote.
// Lines no write touched keep their bytes. A new file is UTF-8. Section and
// key names cross this interface as UTF-8 whatever the file's encoding.

#include <QString>
#include <memory>
#include <string>
#include <vector>

namespace absorbix {

class IniFile {
public:
    IniFile();
    ~IniFile();
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;

    // Loads a file; a missing file gives an empty ini and returns false.
    bool load(const QString& path);
    // Parses text (UTF-8).
    void loadText(const std::string& text);
    // Writes atomically (temporary file renamed over the target), in the
    // loaded file's encoding and line endings. Returns false with
    // errorText() set on failure; the old file is kept then.
    bool save(const QString& path);
    // The bytes save() writes.
    std::string text() const;
    const QString& errorText() const { return error_; }

    bool hasSection(const std::string& section) const;
    bool hasKey(const std::string& section, const std::string& key) const;
    std::vector<std::string> sections() const;
    std::vector<std::string> keys(const std::string& section) const;

    QString readString(const std::string& section, const std::string& key, const QString& def = {}) const;
    // Integers as the platform's reader takes them: decimal, or hex with a
    // "0x"/"$" prefix; anything else gives the default.
    long readInt(const std::string& section, const std::string& key, long def) const;
    double readDouble(const std::string& section, const std::string& key, double def) const;
    bool readBool(const std::string& section, const std::string& key, bool def) const;

    void writeString(const std::string& section, const std::string& key, const QString& value);
    void writeInt(const std::string& section, const std::string& key, long value);
    void writeDouble(const std::string& section, const std::string& key, double value);
    void writeBool(const std::string& section, const std::string& key, bool value);
    void eraseSection(const std::string& section);
    void eraseKey(const std::string& section, const std::string& key);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString error_;
};

}  // namespace absorbix
