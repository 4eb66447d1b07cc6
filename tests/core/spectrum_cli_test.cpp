// Spectrum scans end to end: absorbix-cli against the absorbix-sim tool on a
// pseudo-terminal, for every model family, then peaks, conversion, info and
// export of the saved files.
#include <gtest/gtest.h>

#include "modes/spectrum/spectrum_record_file.h"
#include "support/cli_runner.h"
#include "support/sim_process.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using absorbix::test::CliResult;
using absorbix::test::RunCli;

namespace {

// A program folder whose one instrument is of the given model, on `port`.
QString MakeHome(const QTemporaryDir& tmp, int typeId, const QString& port) {
    // Each model gets its own folder named by its type id, so the three type-40 cases share one
    // folder, and each of them writes a new settings file with its own port.
    const QString home = tmp.filePath(QStringLiteral("home%1").arg(typeId));
    // The first use lays out a new program folder with the model profiles.
    RunCli({"--home", home, "peaks", home + "/none.std"});
    // Opened write-only, the settings file is truncated, so only these keys remain: one instrument
    // with a fixed serial number, the given type id and the serial port.
    QFile f(home + "/Settings.ini");
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("[Settings]\nCOM=1\nPort=%1\n\n[Instrument]\nCount=1\nInstrument0SN=12345678\n"
                           "Instrument0TypeID=%2\n")
                .arg(port)
                .arg(typeId)
                .toUtf8());
    return home;
}

// Runs info and parses its standard output as one JSON object. A nonzero exit is recorded as a
// failure, but the object, possibly empty, is still returned, so the caller's own checks fail too.
QJsonObject Info(const QString& home, const QString& file) {
    const auto r = RunCli({"--home", home, "info", file});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

// One scan case: the model the simulator plays, the options passed to it and to the scan, and the
// outcome the saved file and the prompts must show.
struct ModelCase {
    const char* name;
    int typeId;
    QStringList simArgs;
    QStringList scanArgs;
    int points;       // readings in the saved file
    int prompts;      // Enter presses the run asks for
};

TEST(SpectrumCliTest, ScansEveryModelThroughAPseudoTerminal) {
    // Each scan runs from 500 to 510 nm in 1 nm steps, which is 11 wavelengths per cell, so a
    // two-cell scan saves 2 * 11 readings.
    const ModelCase cases[] = {
        // Baseline over cells 1 and 2 first, then both cells.
        {"type 11", 11, {"--model", "11", "--cell-count", "8"}, {"--cells", "1,2"}, 2 * 11, 2},
        // One reference pass in the last position, copied for both cells.
        {"type 40", 40, {"--model", "40", "--cell-count", "8"}, {"--cells", "1,2"}, 2 * 11, 0},
        {"type 40, mode R", 40, {"--model", "40", "--cell-count", "8"}, {"--mode", "r"}, 11, 2},
        {"type 70", 70, {"--model", "70", "--cell-count", "6"}, {}, 11, 0},
        // Manual cells and wavelengths: a prompt per cell move and per
        // wavelength, answered with Enter.
        {"type 192", 192, {"--model", "192", "--cell-count", "1", "--option", "autocell=0"}, {}, 11, 2 + 2 * 11},
        {"generic", 10, {"--model", "10", "--cell-count", "6", "--option", "autocell=0"}, {"--mode", "t"}, 11, 2},
        {"energy", 40, {"--model", "40", "--cell-count", "8"}, {"--mode", "e", "--cells", "2"}, 11, 0},
    };
    QTemporaryDir tmp;
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> simArgs;
        for (const QString& a : c.simArgs) simArgs.push_back(a.toStdString());
        // The simulator answers on a pseudo-terminal, and the path of that terminal becomes the
        // instrument port in the settings.
        absorbix::test::SimProcess sim(simArgs);
        ASSERT_TRUE(sim.ok());
        const QString home = MakeHome(tmp, c.typeId, QString::fromStdString(sim.ptyPath()));
        // The output file is named after the case, with spaces turned into underscores and commas
        // removed: "type 40, mode R" becomes "type_40_mode_R.std".
        const QString out = tmp.filePath(QStringLiteral("%1.std").arg(QString(c.name).replace(' ', '_').remove(',')));
        QStringList args{"--home", home, "scan", "--from", "500", "--to", "510", "--step", "1", "--out", out};
        args += c.scanArgs;
        // One Enter per prompt, nothing more: a missing prompt would leave
        // input unread, an extra one would stop the run.
        const auto r = RunCli(args, QByteArray(c.prompts, '\n'));
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // The prompt text must show up on stderr exactly once per piped Enter.
        EXPECT_EQ(r.err.count("[Enter to continue]"), c.prompts) << r.err.toStdString();
        // When the tool reports a name ending in "_1.std", the readings are read from that file
        // instead of the requested name.
        const QString saved = r.out.contains("_1.std") ? QString(out).replace(".std", "_1.std") : out;
        const QJsonObject info = Info(home, saved);
        const QJsonArray readings = info["readings"].toArray();
        ASSERT_EQ(readings.size(), c.points);
        // Wavelengths are stored in tenths of a nanometre. --from 500 becomes WaveMin 5000, and
        // --step 1 becomes Stepping 10.
        EXPECT_EQ(info["parameters"].toObject()["WaveMin"].toInt(), 5000);
        EXPECT_EQ(info["parameters"].toObject()["Stepping"].toInt(), 10);
        // Models that move the drive themselves report every wavelength.
        if (c.typeId != 192) {
            // Readings come in blocks of 11 per cell, so X starts again with each block. Reading
            // 13 of a two-cell scan is the third wavelength of the second cell: 5000 + 10 * 2 =
            // 5020.
            for (int i = 0; i < readings.size(); ++i)
                EXPECT_EQ(readings[i].toObject()["X"].toInt(), 5000 + 10 * (i % 11)) << i;
        }
    }
}

TEST(SpectrumCliTest, HolmiumScanShowsItsBandsAndConvertsAndExports) {
    QTemporaryDir tmp;
    absorbix::test::SimProcess sim({"--model", "40", "--cell-count", "8", "--cells", "holmium"});
    ASSERT_TRUE(sim.ok());
    const QString home = MakeHome(tmp, 40, QString::fromStdString(sim.ptyPath()));
    // 250 to 650 nm in 0.2 nm steps gives (650 - 250) / 0.2 + 1 = 2001 readings. That length is
    // checked after smoothing and in the spreadsheet size.
    const QString std = tmp.filePath("ho.std");
    auto r = RunCli({"--home", home, "scan", "--from", "250", "--to", "650", "--step", "0.2", "--cells", "1", "--out",
                     std, "--csv", tmp.filePath("ho.csv"), "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The progress report on stderr must reach 100%.
    EXPECT_TRUE(r.err.contains("100%"));

    r = RunCli({"--home", home, "peaks", std, "--threshold", "0.1", "--width", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    std::vector<double> peaks;
    // Every output line must have exactly three space-separated fields. The first is read as the
    // wavelength, and a third field of "P" marks a peak; other lines are not used for the band
    // check.
    for (const QString& line : r.out.split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(' ');
        ASSERT_EQ(f.size(), 3);
        if (f[2] == "P") peaks.push_back(f[0].toDouble());
    }
    // Each listed band needs some peak within 1.5 nm (a peak at 278.6 counts for 279). Extra peaks
    // are not an error.
    for (double band : {279.0, 287.0, 333.0, 360.0, 418.0, 445.0, 453.0, 460.0, 536.0, 637.0}) {
        bool near = false;
        for (double p : peaks) near = near || std::fabs(p - band) <= 1.5;
        EXPECT_TRUE(near) << band << " nm not found in\n" << r.out.toStdString();
    }

    // Smoothing keeps the length; a derivative file loads back.
    r = RunCli({"--home", home, "convert", std, "--op", "smooth", "--out", tmp.filePath("smooth.std")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Smoothing keeps all 2001 readings of the scan.
    EXPECT_EQ(Info(home, tmp.filePath("smooth.std"))["readings"].toArray().size(), 2001);
    r = RunCli({"--home", home, "convert", std, "--op", "derivative", "--order", "2", "--delta", "2.5", "--out",
                tmp.filePath("d2.std")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    r = RunCli({"--home", home, "export", std, "--xls", tmp.filePath("ho.xls")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The spreadsheet must be larger than 2001 readings × 3 × 8 bytes = 48,024 bytes.
    EXPECT_GT(QFile(tmp.filePath("ho.xls")).size(), 2001 * 3 * 8);
    QFile csv(tmp.filePath("ho.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    // The CSV asked for during the scan begins with this header, and its first row begins at the
    // first wavelength, printed with one decimal.
    EXPECT_EQ(lines[0], "wavelength_nm,value");
    EXPECT_TRUE(lines[1].startsWith("250.0,"));
}

TEST(SpectrumCliTest, BadInputsGiveReasons) {
    QTemporaryDir tmp;
    const QString home = MakeHome(tmp, 40, "sim");
    QFile junk(tmp.filePath("junk.std"));
    junk.open(QIODevice::WriteOnly);
    // Six bytes that begin with the four-byte tag the saver writes. This is far shorter than the
    // 128-byte header, so info has to report the file as damaged.
    junk.write("BZDA\x01\x00");
    junk.close();
    QFile tiny(tmp.filePath("tiny.std"));
    struct {
        QStringList args;
        int exitCode;
        const char* needle;
    } cases[] = {
        {{"scan", "--from", "600", "--to", "500", "--step", "1"}, 2, "Wavelength range setting is error!"},
        {{"scan", "--from", "500", "--to", "600", "--step", "0"}, 2, "bad value for --step"},
        {{"peaks", tmp.filePath("missing.std")}, 3, "No file"},
        {{"info", tmp.filePath("junk.std")}, 1, "damaged"},
        {{"convert", tmp.filePath("junk.std"), "--op", "cube", "--out", "x.std"}, 2, "--op"},
    };
    // The exit codes checked here are 2 for a bad argument, 3 for a missing file and 1 for a
    // damaged file. The convert case gives 2, not 1, so the unknown --op is rejected before the
    // junk file is read.
    for (const auto& c : cases) {
        const auto r = RunCli(QStringList{"--home", home} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.needle)) << r.err.toStdString();
    }
    // Too few points for a smoothing: reported, nothing written.
    const QString shortStd = tmp.filePath("short.std");
    // 500 to 502 nm in 1 nm steps saves only three readings.
    auto r = RunCli({"--home", home, "scan", "--from", "500", "--to", "502", "--step", "1", "--out", shortStd, "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = RunCli({"--home", home, "convert", shortStd, "--op", "smooth", "--out", tmp.filePath("s.std")});
    // Too few points for a smoothing exits with 1 and must not create the output file.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("too few points"));
    EXPECT_FALSE(QFile::exists(tmp.filePath("s.std")));
}

TEST(SpectrumCliTest, FileCommandsNeedNoInstrument) {
    // A program folder where no instrument was ever registered.
    QTemporaryDir tmp;
    // No command runs on this folder before info and export, so neither of them may need an
    // instrument entry.
    const QString home = tmp.filePath("empty-home");
    absorbix::TSpectrumRecord r;
    // The data mode is T%, which info reports as "T%".
    r.Param.ResultType = absorbix::dmTrans;
    r.Param.ResultDecimal = 2;
    r.Param.WaveMin = 5000;
    r.Param.WaveMax = 5010;
    // Stepping 5 is 0.5 nm, so the three points sit at X 5000, 5005 and 5010.
    r.Param.Stepping = 5;
    for (int i = 0; i < 3; ++i) {
        absorbix::TExamPoint p;
        p.X = static_cast<int16_t>(5000 + 5 * i);
        // The ratios are 0.25, 0.5 and 0.75.
        p.Ratio = 0.25f * float(i + 1);
        r.Points.push_back(p);
    }
    const QString file = tmp.filePath("lab.std");
    absorbix::SaveSpectrumRecord(file, r);

    auto res = RunCli({"--home", home, "info", file});
    ASSERT_EQ(res.exitCode, 0) << res.err.toStdString();
    const QJsonObject info = QJsonDocument::fromJson(res.out.toUtf8()).object();
    EXPECT_EQ(info["readings"].toArray().size(), 3);
    EXPECT_EQ(info["parameters"].toObject()["DataMode"].toString(), "T%");
    EXPECT_EQ(info["parameters"].toObject()["Stepping"].toInt(), 5);

    res = RunCli({"--home", home, "export", file, "--plain-csv", tmp.filePath("lab.csv")});
    ASSERT_EQ(res.exitCode, 0) << res.err.toStdString();
    QFile csv(tmp.filePath("lab.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // In T% each value is 100 × Ratio and each wavelength is X / 10 with one decimal: X 5005 with
    // Ratio 0.5 gives "500.5,50". Values print without trailing decimals even though ResultDecimal
    // is 2.
    EXPECT_EQ(csv.readAll(), "wavelength_nm,value\n500.0,25\n500.5,50\n501.0,75\n");
    // The path has no extension; the file must appear as lab.xls.
    res = RunCli({"--home", home, "export", file, "--xls", tmp.filePath("lab")});
    ASSERT_EQ(res.exitCode, 0) << res.err.toStdString();
    EXPECT_TRUE(QFile::exists(tmp.filePath("lab.xls")));
}

}  // namespace
