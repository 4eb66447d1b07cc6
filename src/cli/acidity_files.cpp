/*
 * Turns acidity records into CSV rows and a curve line, and wraps loading and saving so that a
 * FileError becomes a printed message and a false result. A missing pH or formula value becomes an
 * empty field. WriteAcidityCsv builds the whole text in memory, then writes it through QSaveFile,
 * so the target file is replaced only when commit succeeds.
 */
#include "cli/acidity_files.h"

#include <QSaveFile>

#include "cli/cli_command.h"
#include "cli/photometric_files.h"
#include "modes/acidity/acidity_record_file.h"
#include "records/file_error.h"

namespace absorbix::cli {

namespace {
constexpr int kCsvDecimals = 6;
// Six fixed decimals, so 7.25 prints as "7.250000"; an empty optional gives an empty string.
QString Text(const std::optional<double>& x) { return x ? QString::number(*x, 'f', kCsvDecimals) : QString(); }
}  // namespace

QStringList AcidityCsvHeader() { return {QStringLiteral("cell"), QStringLiteral("ph"), QStringLiteral("value")}; }

QStringList AcidityCsvRow(const TAcidityRecord& record, int sample) {
    return {QString::number(record.Cell(sample)), Text(record.AcidityOf(sample)), Text(record.FormulaValue(sample))};
}

QStringList AcidityCurveLine(const TAcidityCurve& curve) {
    QStringList line{QStringLiteral("curve")};
    // The 'g' format with 10 significant digits drops trailing zeros, so 1.5 prints as "1.5".
    for (double c : curve.Coefficients) line << QString::number(c, 'g', 10);
    return line;
}

bool LoadAcidityFile(const QString& fileName, const QString& programFolder, TAcidityRecord& record) {
    try {
        record = LoadAcidityRecord(fileName, programFolder);
        return true;
    } catch (const FileError& e) {
        PrintError(e.message());
        return false;
    }
}

bool SaveAcidityFile(const QString& fileName, const TAcidityRecord& record) {
    try {
        SaveAcidityRecord(fileName, record);
        return true;
    } catch (const FileError& e) {
        PrintError(e.message());
        return false;
    }
}

bool WriteAcidityCsv(const QString& fileName, const TAcidityRecord& record) {
    QByteArray text = CsvLine(AcidityCsvHeader()).toUtf8() + '\n';
    for (int s = 0; s < record.SampleCount(); ++s) text += CsvLine(AcidityCsvRow(record, s)).toUtf8() + '\n';
    QSaveFile out(fileName);
    // An open failure, a short write or a failed commit all count as failure; without a commit
    // QSaveFile discards its temporary file, so an existing file of that name stays.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        PrintError(QStringLiteral("Cannot write %1: %2").arg(fileName, out.errorString()));
        return false;
    }
    return true;
}

}  // namespace absorbix::cli
