/*
 * Finds the per-user program folder and the defaults folder, and prepares the program folder for
 * use. Prepare creates a missing folder and copies the defaults tree into it only when this call
 * created it. It then makes sure each subfolder exists. CopyTree never overwrites a file already
 * present. file() and the named accessors join a relative name onto the home path given to the
 * constructor.
 */
#include "records/program_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace absorbix {

QString ProgramFolder::Resolve(const QString& explicitHome) {
    // A relative argument is made absolute against the current working directory.
    if (!explicitHome.isEmpty()) return QDir(explicitHome).absolutePath();
    const QString env = qEnvironmentVariable("ABSORBIX_HOME");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    return QDir::homePath() + QStringLiteral("/.local/share/Absorbix");
}

QString ProgramFolder::DefaultsDir() {
    const QString env = qEnvironmentVariable("ABSORBIX_DEFAULTS");
    if (!env.isEmpty()) return env;
    // An installed program (bin/absorbix*) finds its defaults beside it in
    // share/absorbix; a program in the build folder has none there and takes
    // the source tree's.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString installed =
        QDir(QFileInfo(exe).absolutePath()).filePath(QStringLiteral("../" ABSORBIX_INSTALL_DEFAULTS_DIR));
    if (QFileInfo(installed).isDir()) return QDir::cleanPath(installed);
    return QStringLiteral(ABSORBIX_DEFAULTS_DIR);
}

QStringList ProgramFolder::Subfolders() {
    return {kProfilesDir, kDataDir, kReportDir, kLanguageDir, kTempDir};
}

QString ProgramFolder::file(const QString& relative) const { return QDir(home_).filePath(relative); }

// Copies each file under `from` to the same relative place under `to` and skips files that already
// exist. A missing source counts as success. A ".keep" file is not copied, but its folder is still
// created, so empty default folders appear in the copy. Each copy gets owner write permission, so
// a read-only default becomes editable.
static bool CopyTree(const QString& from, const QString& to, QString* error) {
    QDir src(from);
    if (!src.exists()) return true;
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString s = it.next();
        const QString rel = src.relativeFilePath(s);
        const QString t = QDir(to).filePath(rel);
        if (it.fileInfo().isDir()) {
            QDir().mkpath(t);
        } else if (!QFileInfo::exists(t)) {
            QDir().mkpath(QFileInfo(t).absolutePath());
            if (QFileInfo(s).fileName() == QLatin1String(".keep")) continue;
            if (!QFile::copy(s, t)) {
                if (error) *error = QStringLiteral("Cannot copy %1 to %2").arg(s, t);
                return false;
            }
            QFile::setPermissions(t, QFile::permissions(t) | QFileDevice::WriteOwner);
        }
    }
    return true;
}

bool ProgramFolder::Prepare(const QString& home, QString* error) {
    // Taken before mkpath, so only a folder this call creates receives the defaults. An existing
    // folder, even an empty one, gets none.
    const bool isNew = !QFileInfo::exists(home);
    if (isNew && !QDir().mkpath(home)) {
        if (error) *error = QStringLiteral("Cannot create the program folder %1").arg(home);
        return false;
    }
    if (!QFileInfo(home).isDir()) {
        if (error) *error = QStringLiteral("%1 is not a folder").arg(home);
        return false;
    }
    if (isNew && !CopyTree(DefaultsDir(), home, error)) return false;
    for (const QString& sub : Subfolders()) {
        // mkpath also succeeds when the subfolder already exists.
        if (!QDir(home).mkpath(sub)) {
            if (error) *error = QStringLiteral("Cannot create %1 in %2").arg(sub, home);
            return false;
        }
    }
    return true;
}

}  // namespace absorbix
