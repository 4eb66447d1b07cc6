/*
 * Keeps one process-wide record of the last folder, the recent files and the main window geometry.
 * useFile loads them from an INI file, and every change writes them back straight away. write
 * reloads the file first and replaces only its own keys and the recent-files section, so other
 * entries in the same file are kept. While no path is set, changes stay in memory and are never
 * written.
 */
#include "kit/ui_memory.h"

#include <QDir>
#include <QFileInfo>
#include <string>

#include "records/ini_file.h"

namespace absorbix {

namespace {

const std::string kFolders = "Folders";
const std::string kRecent = "RecentFiles";
const std::string kWindow = "MainWindow";

}  // namespace

UiMemory& UiMemory::instance() {
    static UiMemory memory;
    return memory;
}

void UiMemory::clear() {
    lastFolder_.clear();
    recent_.clear();
    geometry_.clear();
}

void UiMemory::useFile(const QString& path) {
    clear();
    path_ = path;
    if (path_.isEmpty()) return;
    IniFile ini;
    if (!ini.load(path_)) return;
    lastFolder_ = ini.readString(kFolders, "LastFolder");
    for (int i = 0; i < kRecentCount; ++i) {
        const QString f = ini.readString(kRecent, "File" + std::to_string(i));
        // Empty and repeated entries are dropped while reading, so recent_ can hold fewer than
        // kRecentCount files.
        if (!f.isEmpty() && !recent_.contains(f)) recent_ << f;
    }
    geometry_ = QByteArray::fromBase64(ini.readString(kWindow, "Geometry").toLatin1());
}

void UiMemory::write() const {
    if (path_.isEmpty()) return;
    IniFile ini;
    ini.load(path_);
    ini.writeString(kFolders, "LastFolder", lastFolder_);
    // The section is erased first, so keys from a longer earlier list do not stay behind, such as
    // File4 after the list shrank to three.
    ini.eraseSection(kRecent);
    for (int i = 0; i < recent_.size(); ++i) ini.writeString(kRecent, "File" + std::to_string(i), recent_[i]);
    // An empty geometry leaves any geometry already stored in place.
    if (!geometry_.isEmpty()) ini.writeString(kWindow, "Geometry", QString::fromLatin1(geometry_.toBase64()));
    // Losing what was remembered costs the user a few clicks, never data:
    // a file that cannot be written is left as it was.
    ini.save(path_);
}

QString UiMemory::startFolder(const QString& fallback) const {
    // A remembered folder that no longer exists falls back to the caller's folder, or to
    // defaultFolder_ when that is empty.
    if (!lastFolder_.isEmpty() && QFileInfo(lastFolder_).isDir()) return lastFolder_;
    return fallback.isEmpty() ? defaultFolder_ : fallback;
}

void UiMemory::rememberFolderOf(const QString& fileName) {
    if (fileName.isEmpty()) return;
    const QString folder = QFileInfo(fileName).absolutePath();
    // An unchanged folder skips the file write.
    if (folder == lastFolder_) return;
    lastFolder_ = folder;
    write();
}

QStringList UiMemory::recentFiles() const {
    QStringList existing;
    for (const QString& f : recent_)
        if (QFileInfo(f).isFile()) existing << f;
    return existing;
}

void UiMemory::addRecentFile(const QString& fileName) {
    if (fileName.isEmpty()) return;
    // Paths are made absolute and cleaned, so one file written two ways takes only one slot.
    const QString f = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    recent_.removeAll(f);
    recent_.prepend(f);
    while (recent_.size() > kRecentCount) recent_.removeLast();
    write();
}

void UiMemory::removeRecentFile(const QString& fileName) {
    if (recent_.removeAll(QDir::cleanPath(QFileInfo(fileName).absoluteFilePath())) > 0) write();
}

void UiMemory::setMainWindowGeometry(const QByteArray& geometry) {
    geometry_ = geometry;
    write();
}

}  // namespace absorbix
