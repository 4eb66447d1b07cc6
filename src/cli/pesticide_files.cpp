/*
 * Turns a pesticide record into CSV rows, one per entry of record.Rows(), and wraps its file load
 * and save so that a FileError is printed and the result is false. WritePesticideCsv joins the
 * header and rows with CsvLine and writes them through QSaveFile.
 */
#include "cli/pesticide_files.h"

#include <QSaveFile>

#include "cli/cli_command.h"
#include "cli/photometric_files.h"
#include "modes/pesticide/pesticide_record_file.h"
#include "records/file_error.h"

namespace absorbix::cli {

namespace {

// A missing value becomes "---" rather than an empty field, and a present value gets six decimals,
// e.g. 0.5 gives "0.500000".
QString Number(const std::optional<double>& v) { return v ? QString::number(*v, 'f', 6) : QStringLiteral("---"); }

}  // namespace

QStringList PesticideCsvHeader() { return {"cell", "a_start", "a_end", "rate_percent"}; }

std::vector<QStringList> PesticideCsvRows(const TPesticideRecord& record) {
    std::vector<QStringList> rows;
    for (const TPesticideRow& r : record.Rows())
        rows.push_back({QString::number(r.Cell), Number(r.Start), Number(r.End),
                        r.Blank ? QStringLiteral("blank") : Number(r.RatePercent)});
    return rows;
}

bool LoadPesticideFile(const QString& fileName, const QString& programFolder, TPesticideRecord& record) {
    try {
        record = LoadPesticideRecord(fileName, programFolder);
        return true;
    } catch (const FileError& e) {
        PrintError(e.message());
        return false;
    }
}

bool SavePesticideFile(const QString& fileName, const TPesticideRecord& record) {
    try {
        SavePesticideRecord(fileName, record);
        return true;
    } catch (const FileError& e) {
        PrintError(e.message());
        return false;
    }
}

bool WritePesticideCsv(const QString& fileName, const TPesticideRecord& record) {
    QByteArray text = CsvLine(PesticideCsvHeader()).toUtf8() + '\n';
    for (const QStringList& row : PesticideCsvRows(record)) text += CsvLine(row).toUtf8() + '\n';
    QSaveFile out(fileName);
    // The old file is replaced only when commit succeeds.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        PrintError(QStringLiteral("Cannot write %1: %2").arg(fileName, out.errorString()));
        return false;
    }
    return true;
}

}  // namespace absorbix::cli
