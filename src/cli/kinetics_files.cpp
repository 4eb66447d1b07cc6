/*
 * Wraps kinetics record loading and saving so that a FileError is printed and turned into false.
 * It writes KineticsCsvText through QSaveFile, so the target is replaced only when commit
 * succeeds.
 */
#include "cli/kinetics_files.h"

#include <QSaveFile>

#include "cli/cli_command.h"
#include "modes/kinetics/kinetics_record_file.h"
#include "modes/kinetics/kinetics_record_table.h"
#include "records/file_error.h"

namespace absorbix::cli {

bool LoadKineticsFile(const QString& fileName, const QString& programFolder, TKineticsRecord& record) {
    try {
        QString note;
        record = LoadKineticsRecord(fileName, programFolder, &note);
        // A non-empty note reports stored values that were adjusted; it is printed with the file
        // name, yet the load still succeeds.
        if (!note.isEmpty()) PrintError(QStringLiteral("%1: %2").arg(fileName, note));
        return true;
    } catch (const FileError& e) {
        PrintError(e.message());
        return false;
    }
}

bool SaveKineticsFile(const QString& fileName, const TKineticsRecord& record) {
    try {
        SaveKineticsRecord(fileName, record);
        return true;
    } catch (const FileError& e) {
        PrintError(e.message());
        return false;
    }
}

bool WriteKineticsCsv(const QString& fileName, const TKineticsRecord& record) {
    const QByteArray text = KineticsCsvText(record, {});
    QSaveFile out(fileName);
    // A short write counts as a failure, as does a failed open or commit.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        PrintError(QStringLiteral("Cannot write %1: %2").arg(fileName, out.errorString()));
        return false;
    }
    return true;
}

}  // namespace absorbix::cli
