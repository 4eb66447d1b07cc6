/*
 * Turns a DNA/protein record into CSV rows, and wraps its file load and save so that a FileError
 * becomes a printed message and a false result. WriteDNAProtCsv builds the whole text in memory
 * from the header and one DNAProtCsvRow per sample. It then writes the text through QSaveFile,
 * which replaces the target only when commit succeeds.
 */
#include "cli/dnaprot_files.h"

#include <QSaveFile>

#include "cli/cli_command.h"
#include "cli/photometric_files.h"
#include "modes/dnaprot/dnaprot_record_file.h"
#include "modes/dnaprot/dnaprot_table.h"
#include "records/file_error.h"

namespace absorbix::cli {

namespace {
constexpr int kCsvDecimals = 6;
}  // namespace

QStringList DNAProtCsvHeader() {
    return {QStringLiteral("cell"), QStringLiteral("ratio"), QStringLiteral("nucleic_acid"), QStringLiteral("protein")};
}

QStringList DNAProtCsvRow(const TDNAProtRecord& record, int sample) {
    const auto v = DNAProtRowValues(record, sample);  // ratio, A1, A2, DNA, protein
    // A missing value becomes an empty field, so every row keeps four columns.
    auto text = [](const std::optional<double>& x) { return x ? QString::number(*x, 'f', kCsvDecimals) : QString(); };
    // Only the ratio and the two amounts are written; the absorbances at indices 1 and 2 are left
    // out to match the four-column header.
    return {QString::number(record.Cell(sample)), text(v[0]), text(v[3]), text(v[4])};
}

bool LoadDNAProtFile(const QString& fileName, const QString& programFolder, TDNAProtRecord& record) {
    try {
        record = LoadDNAProtRecord(fileName, programFolder);
        return true;
    } catch (const FileError& e) {
        PrintError(e.message());
        return false;
    }
}

bool SaveDNAProtFile(const QString& fileName, const TDNAProtRecord& record) {
    try {
        SaveDNAProtRecord(fileName, record);
        return true;
    } catch (const FileError& e) {
        PrintError(e.message());
        return false;
    }
}

bool WriteDNAProtCsv(const QString& fileName, const TDNAProtRecord& record) {
    QByteArray text = CsvLine(DNAProtCsvHeader()).toUtf8() + '\n';
    for (int s = 0; s < record.SampleCount(); ++s) text += CsvLine(DNAProtCsvRow(record, s)).toUtf8() + '\n';
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.commit()) {
        PrintError(QStringLiteral("Cannot write %1: %2").arg(fileName, out.errorString()));
        return false;
    }
    return true;
}

}  // namespace absorbix::cli
