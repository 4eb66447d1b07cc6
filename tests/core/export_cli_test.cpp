// absorbix-cli export to the lab formats: one file, and every data file of
// a folder. Pages are built by hand and saved with the record functions.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <cmath>

#include "modes/photometric/photometric_record_file.h"
#include "modes/spectrum/spectrum_record_file.h"
#include "support/cli_runner.h"

namespace absorbix {
namespace {

using test::RunCli;

// Exit codes the command must return: 1 when some files of a run fail while others are written, 3
// when the request can't be carried out at all, as with a table sent to JCAMP-DX or an input
// folder that doesn't exist.
constexpr int kExitFailure = 1;
constexpr int kExitCannotRun = 3;

// 21 points, 600.0 ... 602.0 nm, A = 0.25 + 0.01 i.
TSpectrumRecord Spectrum() {
    TSpectrumRecord r;
    r.Param.ResultDecimal = 3;
    // Wavelengths are in tenths of a nanometre, so 6000 ... 6020 is 600.0 ... 602.0 nm, and each
    // step of 1 is 0.1 nm.
    r.Param.WaveMin = 6000;
    r.Param.WaveMax = 6020;
    r.Param.Stepping = 1;
    for (int i = 0; i <= 20; ++i) {
        TExamPoint p;
        p.X = int16_t(6000 + i);
        // Points store the ratio 10^-A: point 0 gives A = 0.25 and point 20 gives A = 0.45.
        p.Ratio = float(std::pow(10.0, -(0.25 + 0.01 * i)));
        r.Points.push_back(p);
    }
    return r;
}

// One sample in cell 1 read at 550 nm: A = 0.5.
TPhotometricRecord Photometric() {
    TPhotometricRecord r;
    // 5500 is 550.0 nm in the same tenths, which the CSV header shows as "550.0".
    r.Param.Waves = {5500};
    r.Param.Formulas.clear();
    r.Param.ResultDecimal = 3;
    TExamPoint p;
    p.X = 5500;
    p.Time = 1;
    // 10^-0.5 ≈ 0.316, which must read back as A = 0.500 at three decimals.
    p.Ratio = float(std::pow(10.0, -0.5));
    r.Points.push_back(p);
    return r;
}

QByteArray ReadAll(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct Folder {
    QTemporaryDir tmp;
    QString in = tmp.filePath(QStringLiteral("in"));
    // The input folder holds two valid records, a .knd file whose bytes are not a record, and a
    // .txt file the export must leave alone.
    Folder() {
        QDir().mkpath(in);
        SaveSpectrumRecord(QDir(in).filePath(QStringLiteral("band.std")), Spectrum());
        SavePhotometricRecord(QDir(in).filePath(QStringLiteral("dye.pmd")), Photometric());
        QFile junk(QDir(in).filePath(QStringLiteral("junk.knd")));
        junk.open(QIODevice::WriteOnly);
        junk.write("not a data file");
        QFile other(QDir(in).filePath(QStringLiteral("notes.txt")));
        other.open(QIODevice::WriteOnly);
        other.write("left alone");
    }
    QString file(const char* name) const { return QDir(in).filePath(QString::fromLatin1(name)); }
};

TEST(ExportCli, OneFileToEachFormat) {
    Folder f;
    const QString jdx = f.tmp.filePath(QStringLiteral("band.jdx"));
    // The title is expected to be "band", and the first data line to start at X 6000 with A 0.250,
    // 0.260 and 0.270 written as the integers 250, 260 and 270.
    auto r = RunCli({"export", f.file("band.std"), "--jcamp", jdx});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray text = ReadAll(jdx);
    EXPECT_TRUE(text.startsWith("##TITLE=band\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("##NPOINTS=21\n##XYDATA=(X++(Y..Y))\n6000 250 260 270 "));

    // A name without extension gets the format's.
    r = RunCli({"export", f.file("dye.pmd"), "--xlsx", f.tmp.filePath(QStringLiteral("dye"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(f.tmp.filePath(QStringLiteral("dye.xlsx"))));

    const QString csv = f.tmp.filePath(QStringLiteral("dye.csv"));
    r = RunCli({"export", f.file("dye.pmd"), "--csv", csv});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // CSV lines end in CR LF, so splitting on LF leaves a trailing \r on every expected line.
    const QList<QByteArray> lines = ReadAll(csv).split('\n');
    EXPECT_EQ(lines[0], "# Mode: Photometric\r");
    EXPECT_TRUE(lines.contains("# Wavelengths (nm): 550.0\r"));
    bool row = false;
    // The data row is searched for, since the test doesn't fix how many header lines come before
    // it.
    for (const QByteArray& line : lines) row = row || (line.startsWith("1,1,Abs,0.500"));
    EXPECT_TRUE(row) << ReadAll(csv).toStdString();

    // A table has no curve for JCAMP-DX.
    r = RunCli({"export", f.file("dye.pmd"), "--jcamp", f.tmp.filePath(QStringLiteral("dye.jdx"))});
    // The refusal must come before anything is written: no dye.jdx may appear.
    EXPECT_EQ(r.exitCode, kExitCannotRun);
    EXPECT_TRUE(r.err.contains("holds a table")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(f.tmp.filePath(QStringLiteral("dye.jdx"))));
}

TEST(ExportCli, AllFilesOfAFolderEachUnderItsName) {
    Folder f;
    const QString out = f.tmp.filePath(QStringLiteral("out"));
    // Each output is named by the full input name plus the format's extension, e.g. band.std.xlsx.
    auto r = RunCli({"export", "--all", f.in, "--to", "xlsx", out});
    // The damaged file is named and fails the command; the others are written.
    EXPECT_EQ(r.exitCode, kExitFailure);
    EXPECT_TRUE(r.err.contains("junk.knd")) << r.err.toStdString();
    EXPECT_EQ(QDir(out).entryList(QDir::Files), (QStringList{"band.std.xlsx", "dye.pmd.xlsx"}));

    const QString curves = f.tmp.filePath(QStringLiteral("curves"));
    // For JCAMP-DX the table dye.pmd is left out and reported on stdout, which also gives exit
    // code 1; only the band curve is written.
    r = RunCli({"export", "--all", f.in, "--to", "jcamp", curves});
    EXPECT_EQ(r.exitCode, kExitFailure);
    EXPECT_TRUE(r.out.contains("Left out")) << r.out.toStdString();
    EXPECT_EQ(QDir(curves).entryList(QDir::Files), QStringList{"band.std.jdx"});

    // A format name the command doesn't know is expected to give exit code 2, a separate code from
    // the two named above.
    EXPECT_EQ(RunCli({"export", "--all", f.in, "--to", "pdf", out}).exitCode, 2);
    EXPECT_EQ(RunCli({"export", "--all", f.tmp.filePath(QStringLiteral("none")), "--to", "csv", out}).exitCode,
              kExitCannotRun);
}

}  // namespace
}  // namespace absorbix
