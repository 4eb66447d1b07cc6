/*
 * Builds a spreadsheet file image in memory from rows of text cells and writes it through
 * QSaveFile. ExcelSheetBytes emits a start record, one record per cell (blank, number or label)
 * addressed by 16-bit row and column, then an end record; each record is a 16-bit type and a
 * 16-bit payload length, low byte first. ExportToExcel builds the whole image before opening
 * anything, so a limit error raises FileError without touching the disk, and a failed write or
 * commit leaves an older file of that name as it was.
 */
#include "records/excel_export.h"

#include <QSaveFile>
#include <cmath>
#include <cstring>

namespace absorbix {

namespace {

constexpr uint16_t kBof = 0x0809;
constexpr uint16_t kLabel = 0x0204;
constexpr uint16_t kNumber = 0x0203;
constexpr uint16_t kBlank = 0x0201;
constexpr uint16_t kEof = 0x000A;
constexpr uint16_t kBlankFormat = 23;
constexpr size_t kMaxIndex = 0xFFFF;
// A label's payload is row, column, format and length (8 bytes) plus the text, so the text may
// hold at most 65527 bytes.
constexpr qsizetype kMaxText = 0xFFFF - 8;  // the record length must fit 16 bits

// Bits above the low 16 are dropped: 0x12345 gives the bytes 0x45, 0x23.
void Put16(QByteArray& out, uint32_t v) {
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>((v >> 8) & 0xFF));
}

// The cell's number when its whole text is one (blanks around allowed).
bool NumberOf(const QString& text, double& value) {
    bool ok = false;
    value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

}  // namespace

QByteArray ExcelSheetBytes(const TRowDatas& rows, const QString& fileName, ExcelCells cells) {
    // Row and column indices 0..65535 are what a 16-bit field can address, hence at most 65536 of
    // each.
    if (rows.size() > kMaxIndex + 1)
        throw FileError(fileName, QStringLiteral("Cannot export %1: more than 65536 rows").arg(fileName));
    QByteArray out;
    Put16(out, kBof);
    Put16(out, 8);
    Put16(out, 0);       // version
    Put16(out, 0x0010);  // worksheet
    Put16(out, 0);
    Put16(out, 0);
    for (size_t r = 0; r < rows.size(); ++r) {
        const TColDatas& row = rows[r];
        if (row.size() > kMaxIndex + 1)
            throw FileError(fileName, QStringLiteral("Cannot export %1: more than 65536 columns").arg(fileName));
        for (size_t c = 0; c < row.size(); ++c) {
            if (row[c].isEmpty()) {
                Put16(out, kBlank);
                Put16(out, 6);
                Put16(out, static_cast<uint32_t>(r));
                Put16(out, static_cast<uint32_t>(c));
                Put16(out, kBlankFormat);
                continue;
            }
            double number = 0;
            // " 3 " becomes the number 3; with the other ExcelCells choice every non-empty cell,
            // "1.5" included, stays a label.
            if (cells == ExcelCells::NumbersAsNumbers && NumberOf(row[c], number)) {
                Put16(out, kNumber);
                // Row, column and format (6 bytes) plus the 8-byte double.
                Put16(out, 14);
                Put16(out, static_cast<uint32_t>(r));
                Put16(out, static_cast<uint32_t>(c));
                Put16(out, 0);  // cell format
                char bytes[8];
                std::memcpy(bytes, &number, 8);  // IEEE double, little-endian on every machine we build for
                out.append(bytes, 8);
                continue;
            }
            // The limit counts UTF-8 bytes, not characters.
            const QByteArray text = row[c].toUtf8();
            if (text.size() > kMaxText)
                throw FileError(fileName, QStringLiteral("Cannot export %1: the text in row %2, column %3 is too long")
                                              .arg(fileName)
                                              .arg(r + 1)
                                              .arg(c + 1));
            Put16(out, kLabel);
            Put16(out, static_cast<uint32_t>(text.size() + 8));
            Put16(out, static_cast<uint32_t>(r));
            Put16(out, static_cast<uint32_t>(c));
            Put16(out, 0);  // cell format
            Put16(out, static_cast<uint32_t>(text.size()));
            out.append(text);
        }
    }
    Put16(out, kEof);
    Put16(out, 0);
    return out;
}

void ExportToExcel(const TRowDatas& rows, const QString& fileName, ExcelCells cells) {
    const QByteArray bytes = ExcelSheetBytes(rows, fileName, cells);
    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileError(fileName, QStringLiteral("Cannot export %1: %2").arg(fileName, out.errorString()));
    // A short write with no device error is reported as a full disk; cancelWriting drops the
    // temporary file.
    if (out.write(bytes) != bytes.size()) {
        const QString reason =
            out.error() != QFileDevice::NoError ? out.errorString() : QStringLiteral("the disk is full");
        out.cancelWriting();
        throw FileError(fileName, QStringLiteral("Cannot export %1: %2").arg(fileName, reason));
    }
    if (!out.commit())
        throw FileError(fileName, QStringLiteral("Cannot export %1: %2").arg(fileName, out.errorString()));
}

}  // namespace absorbix
