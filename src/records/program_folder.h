#pragma once
// The program folder: Settings.ini and the folders "Instrument Settings",
// "Data", "Report Template", "language" and "Temp". Each user has one, chosen
// by --home, else $ABSORBIX_HOME, else ~/.local/share/Absorbix. On first use it
// is filled from the installed defaults; an existing folder is used as it is
// (missing subfolders are created, no file is added or overwritten).

#include <QString>
#include <QStringList>

namespace absorbix {

class ProgramFolder {
public:
    static inline const char* kSettingsFile = "Settings.ini";
    static inline const char* kProfilesDir = "Instrument Settings";
    static inline const char* kDataDir = "Data";
    static inline const char* kReportDir = "Report Template";
    static inline const char* kLanguageDir = "language";
    static inline const char* kTempDir = "Temp";

    // Chooses the folder: explicit argument, then $ABSORBIX_HOME, then the
    // per-user default.
    static QString Resolve(const QString& explicitHome = {});
    // Folder holding the defaults: $ABSORBIX_DEFAULTS, else share/absorbix
    // beside the running program's bin folder when it is installed, else the
    // source tree's data/.
    static QString DefaultsDir();
    static QStringList Subfolders();

    // Makes sure the folder exists. A new folder is filled from the defaults;
    // an existing one only gets missing subfolders. Returns false with a
    // reason when the folder cannot be created.
    static bool Prepare(const QString& home, QString* error = nullptr);

    explicit ProgramFolder(QString home) : home_(std::move(home)) {}
    const QString& path() const { return home_; }
    QString file(const QString& relative) const;
    QString settingsFile() const { return file(kSettingsFile); }
    QString profilesDir() const { return file(kProfilesDir); }
    QString dataDir() const { return file(kDataDir); }
    QString reportDir() const { return file(kReportDir); }
    QString languageDir() const { return file(kLanguageDir); }
    QString tempDir() const { return file(kTempDir); }

private:
    QString home_;
};

}  // namespace absorbix
