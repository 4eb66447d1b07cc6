// Spreadsheet export: record bytes against a hand-built sheet, and the file
// read back by a real spreadsheet reader.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include "records/excel_export.h"

using namespace absorbix;

namespace {

struct Sheet {
    QByteArray b;
    // Appends v little-endian, low byte first, so u16(0x0809) adds the bytes 09 08; each helper
    // returns the sheet, so records chain in the order they sit in the file.
    Sheet& u16(uint16_t v) {
        b.append(static_cast<char>(v & 0xFF));
        b.append(static_cast<char>(v >> 8));
        return *this;
    }
    Sheet& bof() { return u16(0x0809).u16(8).u16(0).u16(0x10).u16(0).u16(0); }
    Sheet& label(uint16_t r, uint16_t c, const QByteArray& text) {
        // The length field counts everything after it: row, column, the zero word and the text
        // length take 8 bytes, plus the text itself, so "Abs" gives 3 + 8 = 11.
        u16(0x0204).u16(static_cast<uint16_t>(text.size() + 8)).u16(r).u16(c).u16(0);
        u16(static_cast<uint16_t>(text.size()));
        b.append(text);
        return *this;
    }
    // A blank cell has three words after its length: row, column and the fixed value, hence a
    // length of 6.
    Sheet& blank(uint16_t r, uint16_t c) { return u16(0x0201).u16(6).u16(r).u16(c).u16(23); }
    Sheet& eof() { return u16(0x000A).u16(0); }
};

QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(ExcelExport, SmallSheetBytes) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.xls"));
    ExportToExcel({{QStringLiteral("Index"), QStringLiteral("Abs")}, {QStringLiteral("1"), QStringLiteral("0.512")}},
                  path);
    Sheet want;
    // The expected file is the opening record, one label per cell in row order, then the closing
    // record.
    want.bof().label(0, 0, "Index").label(0, 1, "Abs").label(1, 0, "1").label(1, 1, "0.512").eof();
    EXPECT_EQ(ReadAll(path).toHex(' '), want.b.toHex(' '));

    // Empty cells, rows of different lengths, an empty row and UTF-8 text;
    // the old file is replaced.
    ExportToExcel({{QStringLiteral("a"), QString(), QString::fromUtf8("µg")}, {}, {QString()}}, path);
    Sheet want2;
    // Empty QString cells become blank records, the empty row writes nothing but the next row
    // still keeps index 2, and µg goes in as its three UTF-8 bytes with a length of 3.
    want2.bof().label(0, 0, "a").blank(0, 1).label(0, 2, "\xc2\xb5g").blank(2, 0).eof();
    EXPECT_EQ(ReadAll(path).toHex(' '), want2.b.toHex(' '));
}

TEST(ExcelExport, FailuresReachTheCallerAndKeepTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.xls"));
    ExportToExcel({{QStringLiteral("old")}}, path);
    const QByteArray old = ReadAll(path);
    // 70000 characters, and later 70000 rows, go past the 16-bit length and row fields the records
    // use (65535 at most); the file from the earlier export must survive both failures.
    EXPECT_THROW(ExportToExcel({{QString(70000, QLatin1Char('x'))}}, path), FileError);
    EXPECT_THROW(ExportToExcel(TRowDatas(70000, TColDatas{QStringLiteral("1")}), path), FileError);
    EXPECT_EQ(ReadAll(path), old);
    // A path inside a folder that doesn't exist throws as well.
    EXPECT_THROW(ExportToExcel({{QStringLiteral("x")}}, dir.filePath(QStringLiteral("no/such/t.xls"))), FileError);
}

QString PythonWithXlrd() {
    // Tries python3 on the search path first, then the fixed path; the first one whose import of
    // xlrd ends normally with code 0 within 20 s is returned, and an empty string makes the caller
    // skip.
    for (const QString& py : {QStringLiteral("python3"), QStringLiteral("/usr/bin/python3")}) {
        QProcess p;
        p.start(py, {QStringLiteral("-c"), QStringLiteral("import xlrd")});
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return py;
    }
    return {};
}

TEST(ExcelExport, SpreadsheetReaderSeesTheCells) {
    const QString py = PythonWithXlrd();
    if (py.isEmpty()) GTEST_SKIP() << "python3 with xlrd is not available";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("r.xls"));
    ExportToExcel({{QStringLiteral("No."), QStringLiteral("WL(nm)"), QStringLiteral("Abs")},
                   {QStringLiteral("1"), QStringLiteral("546.0"), QStringLiteral("0.512")},
                   {QStringLiteral("2"), QString(), QString::fromUtf8("吸光度")}},
                  path);
    // The reader is told to take the label bytes as UTF-8, matching how the byte test shows them
    // written; every cell comes back as text, since all are labels, and a blank cell comes back as
    // an empty string.
    const QString script = QStringLiteral(
        "import sys, json, xlrd\n"
        "book = xlrd.open_workbook(sys.argv[1], encoding_override='utf-8')\n"
        "sh = book.sheet_by_index(0)\n"
        "print(json.dumps([[sh.cell_value(r, c) for c in range(sh.ncols)] for r in range(sh.nrows)]))\n");
    QProcess p;
    p.start(py, {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    const QJsonArray want = QJsonArray{QJsonArray{"No.", "WL(nm)", "Abs"}, QJsonArray{"1", "546.0", "0.512"},
                                       QJsonArray{"2", "", QString::fromUtf8("吸光度")}};
    EXPECT_EQ(rows, want) << QJsonDocument(rows).toJson().toStdString();
}

}  // namespace
