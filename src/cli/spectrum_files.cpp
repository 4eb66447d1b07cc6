/*
 * Command-line wrappers around the spectrum record files: load and save turn a FileError into a
 * printed message and a false return, and the CSV is built in memory and written through
 * QSaveFile, so an existing file is replaced only by a complete one.
 */
#include "cli/spectrum_files.h"

#include <QDir>
#include <QSaveFile>

#include "cli/cli_command.h"
#include "modes/spectrum/spectrum_record_file.h"
#include "records/file_error.h"
#include "records/result_format.h"

namespace absorbix::cli {

QString ProgramFolderOrEmpty(CliContext& ctx) {
    // Asks the workspace folder for an empty file name to get the folder itself; the result is
    // empty when the context cannot be loaded.
    return ctx.load() ? QDir(ctx.ws.folder().file(QString())).absolutePath() : QString();
}

bool LoadSpectrumFile(const QString& fileName, const QString& programFolder, TSpectrumRecord& record) {
    try {
        record = LoadSpectrumRecord(fileName, programFolder);
        return true;
    } catch (const FileError& e) {
        PrintError(e.message());
        return false;
    }
}

bool WriteSpectrumCsv(const QString& fileName, const TSpectrumRecord& record) {
    QByteArray text = "wavelength_nm,value\n";
    for (int i = 0; i < record.Size(); ++i)
        text += QByteArray::number(record.X(i), 'f', 1) + ',' + QByteArray::number(record.Value(i), 'g', 9) + '\n';
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        PrintError(QStringLiteral("Cannot write %1: %2").arg(fileName, out.errorString()));
        return false;
    }
    return true;
}

bool SaveSpectrumFile(const QString& fileName, const TSpectrumRecord& record) {
    try {
        SaveSpectrumRecord(fileName, record);
        return true;
    } catch (const FileError& e) {
        PrintError(e.message());
        return false;
    }
}

}  // namespace absorbix::cli
