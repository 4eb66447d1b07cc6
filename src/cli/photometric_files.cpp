/*
 * Builds photometric CSV text: a header from the parameters' wavelengths and formula titles, and
 * one row per sample, each line joined by CsvLine. The load and save wrappers print a FileError
 * and return false. The writer builds the whole text in memory before writing it through
 * QSaveFile.
 */
#include "cli/photometric_files.h"

#include <QSaveFile>

#include "cli/cli_command.h"
#include "modes/photometric/photometric_record_file.h"
#include "modes/photometric/photometric_table.h"
#include "records/file_error.h"

namespace absorbix::cli {

namespace {
// Readings are stored as single-precision ratios; six decimals keep all
// they hold of an absorbance and more than a display shows.
constexpr int kCsvDecimals = 6;
}  // namespace

QStringList PhotometricCsvHeader(const TPhotometricParam& param) {
    QStringList h{QStringLiteral("no"), QStringLiteral("cell"), QStringLiteral("mode")};
    for (int w : param.Waves) h << WaveCaption(w);
    for (const TFormula& f : param.Formulas) h << f.Title;
    return h;
}

QStringList PhotometricCsvRow(const TPhotometricRecord& record, int sample, int number) {
    QStringList row{QString::number(number), QString::number(record.Cell(sample)),
                    record.Param.ResultType == 1 ? QStringLiteral("T%") : QStringLiteral("Abs")};
    // Each reading or formula value gets six decimals, e.g. 0.1234567 gives "0.123457", and a
    // missing one gives "---".
    for (const auto& v : record.Values(sample))
        row << (v ? QString::number(*v, 'f', kCsvDecimals) : QStringLiteral("---"));
    return row;
}

QString CsvLine(const QStringList& fields) {
    QStringList quoted;
    for (const QString& f : fields) {
        // A field with neither a comma nor a quote is written as it is.
        if (!f.contains(',') && !f.contains('"')) {
            quoted << f;
            continue;
        }
        QString q = f;
        // Quotes inside are doubled before the field is wrapped, so a"b,c becomes "a""b,c".
        q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        quoted << QStringLiteral("\"%1\"").arg(q);
    }
    return quoted.join(',');
}

bool LoadPhotometricFile(const QString& fileName, const QString& programFolder, TPhotometricRecord& record) {
    try {
        record = LoadPhotometricRecord(fileName, programFolder);
        return true;
    } catch (const FileError& e) {
        PrintError(e.message());
        return false;
    }
}

bool SavePhotometricFile(const QString& fileName, const TPhotometricRecord& record) {
    try {
        SavePhotometricRecord(fileName, record);
        return true;
    } catch (const FileError& e) {
        PrintError(e.message());
        return false;
    }
}

bool WritePhotometricCsv(const QString& fileName, const TPhotometricRecord& record) {
    QByteArray text = CsvLine(PhotometricCsvHeader(record.Param)).toUtf8() + '\n';
    // Samples are numbered from 1 by their position in the record, not by cell.
    for (int s = 0; s < record.SampleCount(); ++s)
        text += CsvLine(PhotometricCsvRow(record, s, s + 1)).toUtf8() + '\n';
    QSaveFile out(fileName);
    // QSaveFile writes to a temporary file, and the target is replaced only when every byte was
    // written and commit succeeds.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        PrintError(QStringLiteral("Cannot write %1: %2").arg(fileName, out.errorString()));
        return false;
    }
    return true;
}

}  // namespace absorbix::cli
