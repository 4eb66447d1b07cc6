/*
 * Hands an export document to a writer chosen by format and puts the result on disk without
 * leaving a partial target behind. CSV and JCAMP-DX bytes are built in memory and go through
 * WriteBytes, which stages them in a QSaveFile. The XLSX library writes to a path, so WriteXlsx
 * gives it a temporary file beside the target and renames that file afterwards. Every failure
 * surfaces as a FileError naming the target.
 */
#include "records/export_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cstdio>

#include "records/export_csv.h"
#include "records/export_jcamp.h"
#include "records/export_xlsx.h"
#include "records/file_error.h"

namespace absorbix {

QString ExportExtension(TExportFormat format) {
    switch (format) {
    case TExportFormat::Csv: return QStringLiteral("csv");
    case TExportFormat::Xlsx: return QStringLiteral("xlsx");
    case TExportFormat::Jcamp: return QStringLiteral("jdx");
    }
    // Reached only for a value outside the enum.
    return {};
}

std::optional<TExportFormat> ExportFormatNamed(const QString& name) {
    // The match ignores case, so "CSV" and "Jdx" are recognised too.
    const QString n = name.toLower();
    if (n == QStringLiteral("csv")) return TExportFormat::Csv;
    if (n == QStringLiteral("xlsx")) return TExportFormat::Xlsx;
    if (n == QStringLiteral("jcamp") || n == QStringLiteral("jdx") || n == QStringLiteral("dx"))
        return TExportFormat::Jcamp;
    return std::nullopt;
}

QString ExportFilter(TExportFormat format) {
    switch (format) {
    case TExportFormat::Csv: return QStringLiteral("CSV files (*.csv)");
    case TExportFormat::Xlsx: return QStringLiteral("Excel workbooks (*.xlsx)");
    case TExportFormat::Jcamp: return QStringLiteral("JCAMP-DX files (*.jdx *.dx)");
    }
    return {};
}

namespace {

void WriteBytes(const QByteArray& bytes, const QString& fileName) {
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError(fileName, QStringLiteral("Cannot export %1: %2").arg(fileName, out.errorString()));
    // A short write without a device error is reported as a full disk. cancelWriting discards the
    // staged data, so any existing target stays untouched.
    if (out.write(bytes) != bytes.size()) {
        const QString reason =
            out.error() != QFileDevice::NoError ? out.errorString() : QStringLiteral("the disk is full");
        out.cancelWriting();
        throw FileError(fileName, QStringLiteral("Cannot export %1: %2").arg(fileName, reason));
    }
    // commit replaces the target only at this point; if it fails, the target stays as it was.
    if (!out.commit())
        throw FileError(fileName, QStringLiteral("Cannot export %1: %2").arg(fileName, out.errorString()));
}

// The workbook is written by the library to a path: a temporary file beside
// the target, renamed over it once closed.
void WriteXlsx(const TExportDocument& doc, const QString& fileName) {
    const QFileInfo info(fileName);
    // The pattern .<name>.XXXXXX keeps the temporary file hidden and in the target's folder, so
    // the final rename does not cross file systems.
    QTemporaryFile temp(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    if (!temp.open())
        throw FileError(fileName, QStringLiteral("Cannot export %1: %2").arg(fileName, temp.errorString()));
    const QString tempName = temp.fileName();
    // The file is closed so the library can open the path itself. The QTemporaryFile object still
    // removes it if anything below throws.
    temp.close();
    try {
        WriteXlsxFile(doc, tempName);
    } catch (const FileError& e) {
        // The library's message names the temporary path, so it is rewritten to name the target
        // instead.
        throw FileError(fileName, QString(e.message()).replace(tempName, fileName));
    }
    if (std::rename(QFile::encodeName(tempName).constData(), QFile::encodeName(fileName).constData()) != 0)
        throw FileError(fileName, QStringLiteral("Cannot export %1: %2").arg(fileName, qt_error_string(errno)));
    // Auto-removal is turned off only after a successful rename, so the destructor does not try to
    // delete the file under its old name.
    temp.setAutoRemove(false);
    // Sets owner read/write and read for group and others, replacing the temporary file's
    // permissions.
    QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ReadOther);
}

}  // namespace

QStringList WriteExport(const TExportDocument& doc, TExportFormat format, const QString& fileName) {
    QString name = fileName;
    // The extension is added only when the name has none: "run" becomes "run.csv", while "run.txt"
    // stays as given.
    if (QFileInfo(name).suffix().isEmpty()) name += QLatin1Char('.') + ExportExtension(format);
    switch (format) {
    case TExportFormat::Csv: WriteBytes(ExportCsvText(doc), name); return {name};
    case TExportFormat::Xlsx: WriteXlsx(doc, name); return {name};
    case TExportFormat::Jcamp: break;
    }
    // Every curve of every page, in page order, becomes its own JCAMP-DX file.
    std::vector<std::pair<const TExportPage*, const TExportSeries*>> curves;
    for (const TExportPage& page : doc.pages)
        for (const TExportSeries& s : page.series) curves.emplace_back(&page, &s);
    if (curves.empty())
        throw FileError(name, QStringLiteral("Cannot export %1: JCAMP-DX holds spectra and kinetics curves; this page "
                                             "has none").arg(name));
    const QStringList names = JcampFileNames(name, int(curves.size()));
    // Every block is made before any file is written.
    std::vector<QByteArray> texts;
    for (size_t i = 0; i < curves.size(); ++i)
        texts.push_back(JcampText(doc, *curves[i].first, *curves[i].second, names[qsizetype(i)]));
    for (size_t i = 0; i < texts.size(); ++i) WriteBytes(texts[i], names[qsizetype(i)]);
    return names;
}

}  // namespace absorbix
