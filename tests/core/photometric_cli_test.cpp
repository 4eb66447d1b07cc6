// Photometric runs end to end: absorbix-cli against the absorbix-sim tool on
// a pseudo-terminal with noise off. Expected readings come from the samples'
// own models (flat:A is A at every wavelength; dye:C is a Gaussian band at
// 550 nm, sigma 30 nm, 0.8 Abs per unit of C) passed through the emulated
// light path (stray light and dark signal, InstrumentModel), then the
// saved file read back with info and exported.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>

#include "emulator/emulator_options.h"
#include "emulator/instrument_model.h"
#include "support/cli_runner.h"
#include "support/sim_process.h"

using absorbix::test::RunCli;

namespace {

// A program folder whose one instrument is of the given model, on `port`.
QString MakeHome(const QTemporaryDir& tmp, const QString& name, int typeId, const QString& port) {
    const QString home = tmp.filePath(name);
    // The first use lays out a new program folder with the model profiles.
    RunCli({"--home", home, "peaks", home + "/none.std"});
    QFile f(home + "/Settings.ini");
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("[Settings]\nCOM=1\nPort=%1\n\n[Instrument]\nCount=1\nInstrument0SN=12345678\n"
                           "Instrument0TypeID=%2\n")
                .arg(port)
                .arg(typeId)
                .toUtf8());
    return home;
}

// What the program reads for a sample of absorbance `a` at `nm` on the
// emulated model `options` with noise off.
double Through(const std::string& options, double a, double nm) {
    absorbix::sim::EmulatorOptions o;
    absorbix::sim::ApplyOptionText(options, o);
    return absorbix::sim::InstrumentModel(o).noiselessAbsorbance(a, nm);
}

double DyeAbsorbance(double c, double nm) {
    const double z = (nm - 550.0) / 30.0;
    return 0.8 * c * std::exp(-0.5 * z * z);
}

// The sample rows printed on stdout (the header first).
std::vector<QStringList> Rows(const QString& out) {
    std::vector<QStringList> rows;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) rows.push_back(line.split(','));
    return rows;
}

QJsonObject Info(const QString& home, const QString& file) {
    const auto r = RunCli({"--home", home, "info", file});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

TEST(PhotometricCliTest, FlatSampleGivesItsAbsorbanceAndFormulasInAbsAndT) {
    absorbix::test::SimProcess sim({"--model", "70", "--cell-count", "6", "--cells", "blank;flat:0.5",
                                    "--option", "noise=0"});
    ASSERT_TRUE(sim.ok());
    QTemporaryDir tmp;
    const QString home = MakeHome(tmp, "home70", 70, QString::fromStdString(sim.ptyPath()));
    const std::string model = "model=70,cellcount=6";
    const double a = Through(model, 0.5, 500), b = Through(model, 0.5, 600);
    struct {
        const char* mode;
        double first, second;
    } cases[] = {{"abs", a, b}, {"t", 100 * std::pow(10, -a), 100 * std::pow(10, -b)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // A formula with a value, one dividing by zero (no value), a constant.
        const auto r = RunCli({"--home", home, "photometric", "--waves", "500,600", "--formula", "D=A-B",
                               "--formula", "A/(B-B)", "--mode", c.mode, "--yes"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const auto rows = Rows(r.out);
        ASSERT_EQ(rows.size(), 2u) << r.out.toStdString();
        EXPECT_EQ(rows[0], QStringList({"no", "cell", "mode", "500nm", "600nm", "D", "A/(B-B)"}));
        ASSERT_EQ(rows[1].size(), 7);
        EXPECT_EQ(rows[1][0], "1");
        EXPECT_EQ(rows[1][2], QString(c.mode) == "abs" ? "Abs" : "T%");
        EXPECT_NEAR(rows[1][3].toDouble(), c.first, 1e-4);
        EXPECT_NEAR(rows[1][4].toDouble(), c.second, 1e-4);
        EXPECT_NEAR(rows[1][5].toDouble(), c.first - c.second, 1e-4);
        EXPECT_EQ(rows[1][6], "---");
    }
}

TEST(PhotometricCliTest, DyeSeriesOnACellChangerSavesAFileThatReadsBackAndExports) {
    absorbix::test::SimProcess sim({"--model", "40", "--cell-count", "8", "--cells", "dye:0.5;dye:1;dye:1.5",
                                    "--option", "noise=0"});
    ASSERT_TRUE(sim.ok());
    QTemporaryDir tmp;
    const QString home = MakeHome(tmp, "home40", 40, QString::fromStdString(sim.ptyPath()));
    const QString pmd = tmp.filePath("dye.pmd");
    const auto r = RunCli({"--home", home, "photometric", "--waves", "550,480", "--formula", "R=A/B", "--cells",
                           "1,2,3", "--out", pmd, "--csv", tmp.filePath("dye.csv"), "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 4u) << r.out.toStdString();
    const std::string model = "model=40,cellcount=8";
    for (int cell = 1; cell <= 3; ++cell) {
        SCOPED_TRACE(cell);
        const double c = 0.5 * cell;
        const double peak = Through(model, DyeAbsorbance(c, 550), 550);
        const double side = Through(model, DyeAbsorbance(c, 480), 480);
        const QStringList& row = rows[size_t(cell)];
        EXPECT_EQ(row[1], QString::number(cell));
        EXPECT_NEAR(row[3].toDouble(), peak, 1e-4);
        EXPECT_NEAR(row[4].toDouble(), side, 1e-4);
        EXPECT_NEAR(row[5].toDouble(), peak / side, 1e-4);
    }

    // The saved page, read back without a run.
    const QJsonObject info = Info(home, pmd);
    EXPECT_EQ(info["kind"].toString(), "pmd");
    EXPECT_EQ(info["readings"].toArray().size(), 6);
    const QJsonObject param = info["parameters"].toObject();
    EXPECT_EQ(param["Waves"].toArray(), QJsonArray({5500, 4800}));
    EXPECT_EQ(param["Formulas"].toArray()[0].toObject()["Content"].toString(), "A/B");
    EXPECT_EQ(param["SampleCells"].toArray(), QJsonArray({1, 2, 3}));
    const QJsonArray samples = info["samples"].toArray();
    ASSERT_EQ(samples.size(), 3);
    EXPECT_NEAR(samples[2].toObject()["values"].toArray()[0].toDouble(),
                Through(model, DyeAbsorbance(1.5, 550), 550), 1e-4);

    // CSV of the run and CSV of the export agree; the spreadsheet is written.
    auto e = RunCli({"--home", home, "export", pmd, "--plain-csv", tmp.filePath("again.csv")});
    ASSERT_EQ(e.exitCode, 0) << e.err.toStdString();
    QFile run(tmp.filePath("dye.csv")), again(tmp.filePath("again.csv"));
    ASSERT_TRUE(run.open(QIODevice::ReadOnly));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    const QByteArray runCsv = run.readAll();
    EXPECT_EQ(runCsv, again.readAll());
    EXPECT_TRUE(runCsv.startsWith("no,cell,mode,550nm,480nm,R\n1,1,Abs,")) << runCsv.toStdString();
    e = RunCli({"--home", home, "export", pmd, "--xls", tmp.filePath("dye")});
    ASSERT_EQ(e.exitCode, 0) << e.err.toStdString();
    QFile xls(tmp.filePath("dye.xls"));
    ASSERT_TRUE(xls.open(QIODevice::ReadOnly));
    // The window's table: its captions and the formula title are in the sheet.
    const QByteArray sheet = xls.readAll();
    for (const char* text : {"NO.", "Index", "550nm", "480nm", "A/B", "Abs"})
        EXPECT_TRUE(sheet.contains(text)) << text;
}

TEST(PhotometricCliTest, RepeatSeriesSavesNumberedFilesAndCountsRowsOn) {
    absorbix::test::SimProcess sim({"--model", "70", "--cell-count", "6", "--cells", "blank;flat:1.2",
                                    "--option", "noise=0"});
    ASSERT_TRUE(sim.ok());
    QTemporaryDir tmp;
    const QString home = MakeHome(tmp, "series", 70, QString::fromStdString(sim.ptyPath()));
    const QString pmd = tmp.filePath("rep.pmd");
    const auto r = RunCli({"--home", home, "photometric", "--waves", "520", "--repeat", "3", "--interval", "0",
                           "--out", pmd, "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 4u) << r.out.toStdString();
    const double expected = Through("model=70,cellcount=6", 1.2, 520);
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_EQ(rows[size_t(run)][0], QString::number(run));
        // Later runs reuse the first run's reference and still read the sample.
        EXPECT_NEAR(rows[size_t(run)][3].toDouble(), expected, 1e-4);
        const QString file = tmp.filePath(QStringLiteral("rep_%1.pmd").arg(run));
        ASSERT_TRUE(QFile::exists(file));
        EXPECT_EQ(Info(home, file)["readings"].toArray().size(), 1);
    }
    EXPECT_FALSE(QFile::exists(pmd));
}

TEST(PhotometricCliTest, BadArgumentsAreRefusedWithAReason) {
    QTemporaryDir tmp;
    const QString home = MakeHome(tmp, "bad", 70, "sim");
    struct {
        QStringList args;
        const char* needle;
    } cases[] = {
        {{}, "No WaveLen added!"},
        {{"--waves", "400,450,500,550,600,650,700"}, "At most 6 wavelengths"},
        {{"--waves", "500,500"}, "Error,Same Wavelength!"},
        {{"--waves", "500,600", "--formula", "A", "--formula", "B", "--formula", "A+B"}, "At most 2 formulas"},
        {{"--waves", "400,450,500,550,600,650", "--formula", "A", "--formula", "B"}, "together are at most 7"},
        {{"--waves", "500,600", "--formula", "A*/B"}, "position 3"},
        {{"--waves", "500,600", "--formula", "A/C"}, "Formula Error!"},
        {{"--waves", "500", "--mode", "e"}, "bad value for --mode"},
        {{"--waves", "5OO"}, "bad value for --waves"},
        {{"--waves", "50"}, "outside the instrument's range"},
        {{"--waves", "500", "--interval", "5"}, "--interval needs --repeat"},
        {{"--waves", "500", "--cells", "1,2"}, "one sample cell per run"},
        {{"--waves", "500", "--speed", "fast"}, "unknown option --speed"},
    };
    for (const auto& c : cases) {
        const auto r = RunCli(QStringList{"--home", home, "photometric"} + c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.needle)) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        // One line of reason, then the usage line.
        EXPECT_LE(r.err.count('\n'), 2) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
}

}  // namespace
