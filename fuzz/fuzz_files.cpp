/*
 * Helpers for the fuzz targets: a single temporary folder per process holds the files handed to
 * readers, inputs can be split into parts, and Fail aborts naming the rule broken.
 */
#include "fuzz_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace absorbix::fuzz {

QString ScratchFolder() {
    // A static local, so the folder is made on the first call and every later call returns the
    // same path.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/absorbix-fuzz-XXXXXX"));
    return dir.path();
}

QString WriteScratchFile(const QString& relativePath, const std::string& bytes) {
    const QString path = ScratchFolder() + QLatin1Char('/') + relativePath;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // An unwritable scratch file ends the run instead of handing the reader a stale file.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("the scratch file cannot be written");
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return path;
}

void RemoveScratchFile(const QString& relativePath) { QFile::remove(ScratchFolder() + QLatin1Char('/') + relativePath); }

std::string ReadFileBytes(const QString& path) {
    QFile f(path);
    // An unreadable file gives the same empty bytes as an empty file.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().toStdString();
}

std::vector<std::string> SplitParts(const std::string& input) {
    static const std::string kSeparator = "\n=====\n";
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = input.find(kSeparator, start);
        if (at == std::string::npos) break;
        parts.push_back(input.substr(start, at - start));
        start = at + kSeparator.size();
    }
    // The text after the last separator is always a part, so "a\n=====\nb" gives {"a","b"}, and
    // input ending in a separator gives an empty last part.
    parts.push_back(input.substr(start));
    return parts;
}

void Fail(const char* rule) {
    std::fprintf(stderr, "Broken rule: %s\n", rule);
    std::abort();
}

}  // namespace absorbix::fuzz
