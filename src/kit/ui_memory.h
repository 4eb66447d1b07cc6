#pragma once
// What the program remembers of how it was used, from one start to the next:
// the folder of the last file dialog, the data files used last and the main
// window's size and place. Kept in "Absorbix.ini" in the program folder, beside
// Settings.ini (which older installations share: how this program's windows were
// used is no business of theirs).
// Until a file is set the memory lasts as long as the process.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace absorbix {

class UiMemory {
public:
    static UiMemory& instance();

    // Reads the memory kept in `path` (an empty path: none); later changes
    // are written there at once.
    void useFile(const QString& path);

    // The folder a file dialog starts in: the last one the user chose a
    // file in while it still exists, else `fallback`, else the default
    // folder (the program folder's Data).
    QString startFolder(const QString& fallback) const;
    void rememberFolderOf(const QString& fileName);
    void setDefaultFolder(const QString& folder) { defaultFolder_ = folder; }

    // The data files saved or opened last, newest first, at most
    // kRecentCount; files that no longer exist are left out.
    static constexpr int kRecentCount = 8;
    QStringList recentFiles() const;
    void addRecentFile(const QString& fileName);
    void removeRecentFile(const QString& fileName);

    QByteArray mainWindowGeometry() const { return geometry_; }
    void setMainWindowGeometry(const QByteArray& geometry);

    // Forgets everything (not the file).
    void clear();

private:
    void write() const;

    QString path_;
    QString lastFolder_;
    QString defaultFolder_;
    QStringList recent_;
    QByteArray geometry_;
};

}  // namespace absorbix
