// Standard curves from the command line: "quant fit" over CSV files, and
// "quant standards" / "quant measure" against the absorbix-sim tool on a
// pseudo-terminal with noise off (a dye dilution series: dye:C is a Gaussian
// band at 550 nm, 0.8 Abs per unit of C, through the emulated light path),
// the method and data files read back with info and exported.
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

// A first command with --home prepares the folder, and its result is ignored. Settings.ini is then
// overwritten so the home has exactly one instrument, of typeId, reached through port.
QString MakeHome(const QTemporaryDir& tmp, const QString& name, int typeId, const QString& port) {
    const QString home = tmp.filePath(name);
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

// Returns the full path so callers can pass it straight to the command line.
QString WriteFile(const QTemporaryDir& tmp, const QString& name, const QByteArray& text) {
    QFile f(tmp.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return f.fileName();
}

// Parses the same option text the emulator gets and runs its noiseless model, giving what the
// instrument should report for a true absorbance a at nm.
double Through(const std::string& options, double a, double nm) {
    absorbix::sim::EmulatorOptions o;
    absorbix::sim::ApplyOptionText(options, o);
    return absorbix::sim::InstrumentModel(o).noiselessAbsorbance(a, nm);
}

// A Gaussian band 30 nm wide: at 550 nm the value is 0.8 c, and 30 nm away it drops to exp(-0.5),
// about 0.607 of that. For example, c = 0.5 at 580 nm gives about 0.243.
double DyeAbsorbance(double c, double nm) {
    const double z = (nm - 550.0) / 30.0;
    return 0.8 * c * std::exp(-0.5 * z * z);
}

// "name value" lines.
std::map<QString, double> Values(const QString& out) {
    std::map<QString, double> v;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(' ');
        // Lines that do not split into exactly two fields are skipped.
        if (f.size() == 2) v[f[0]] = f[1].toDouble();
    }
    return v;
}

std::vector<QStringList> Rows(const QString& out) {
    std::vector<QStringList> rows;
    // A plain comma split with no quoting, which is enough for the numeric rows these commands
    // print.
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) rows.push_back(line.split(','));
    return rows;
}

QJsonObject Info(const QString& home, const QString& file) {
    const auto r = RunCli({"--home", home, "info", file});
    // The failure is recorded with EXPECT, so the caller still gets an object, which is empty if
    // the output is not JSON.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QJsonDocument::fromJson(r.out.toUtf8()).object();
}

}  // namespace

TEST(QuantCliTest, FitPrintsTheCurveOfConcAbsRows) {
    QTemporaryDir tmp;
    const QString home = tmp.filePath("home");
    // (1, 0.300) and (3, 0.700): K0 = 0.1, K1 = 0.2, r = 1.
    const QString line = WriteFile(tmp, "line.csv", "conc,abs\n1,0.300\n3,0.700\n");
    auto r = RunCli({"--home", home, "quant", "fit", "--standards", line});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "K0 0.1\nK1 0.2\nr 1\n");
    // Three standards and the origin (hand computation: Sxx = 5, Sxy = 1.15).
    const QString three = WriteFile(tmp, "three.csv", "1,0.3\n2,0.5\n3,0.7\n");
    r = RunCli({"--home", home, "quant", "fit", "--standards", three, "--zero-insert"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    auto v = Values(r.out);
    // With the origin added, the points are (0,0), (1,0.3), (2,0.5) and (3,0.7), with means C 1.5
    // and A 0.375. So K1 = 1.15 / 5 = 0.23 and K0 = 0.375 - 0.23 × 1.5 = 0.03. Syy is 0.2675,
    // which gives r as written.
    EXPECT_FLOAT_EQ(float(v["K0"]), 0.03f);
    EXPECT_FLOAT_EQ(float(v["K1"]), 0.23f);
    EXPECT_FLOAT_EQ(float(v["r"]), float(1.15 / std::sqrt(5 * 0.2675)));
    // The quadratic 0.1 + 0.2 C + 0.01 C² through four exact points.
    const QString quad = WriteFile(tmp, "quad.csv", "1,0.31\n2,0.54\n3,0.79\n5,1.35\n");
    r = RunCli({"--home", home, "quant", "fit", "--standards", quad, "--power", "2"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    v = Values(r.out);
    EXPECT_NEAR(v["K0"], 0.1, 1e-6);
    EXPECT_NEAR(v["K1"], 0.2, 1e-6);
    EXPECT_NEAR(v["K2"], 0.01, 1e-7);
    EXPECT_NEAR(v["r"], 1.0, 1e-6);
    // No curve: the reason, nothing on stdout.
    const QString same = WriteFile(tmp, "same.csv", "2,0.3\n2,0.7\n");
    r = RunCli({"--home", home, "quant", "fit", "--standards", same});
    // Two standards at the same concentration give no slope: exit code 1 with the reason on
    // stderr.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(r.err.contains("same concentration")) << r.err.toStdString();
    const QString bad = WriteFile(tmp, "bad.csv", "1,0.3\nx,0.7\n");
    r = RunCli({"--home", home, "quant", "fit", "--standards", bad});
    EXPECT_NE(r.exitCode, 0);
    // A value that is not a number is reported with its line.
    EXPECT_TRUE(r.err.contains("line 2")) << r.err.toStdString();
    r = RunCli({"--home", home, "quant", "fit", "--standards", line, "--power", "3"});
    // A power of 3 is refused with exit code 2, apart from the exit code 1 used when a fit has no
    // curve.
    EXPECT_EQ(r.exitCode, 2);
}

TEST(QuantCliTest, StandardsMakeAMethodThatMeasuresUnknowns) {
    // Cells 1 to 3 hold the standards 0.25, 0.5 and 1; cells 4 and 5 hold the unknowns 0.4 and
    // 0.8.
    absorbix::test::SimProcess sim({"--model", "40", "--cell-count", "8", "--cells",
                                    "dye:0.25;dye:0.5;dye:1;dye:0.4;dye:0.8", "--option", "noise=0"});
    ASSERT_TRUE(sim.ok());
    QTemporaryDir tmp;
    const QString home = MakeHome(tmp, "home40", 40, QString::fromStdString(sim.ptyPath()));
    // Repeats the sim's --model and --cell-count, so Through computes with the same model the tool
    // runs.
    const std::string model = "model=40,cellcount=8";
    const QString method = tmp.filePath("dye.qmtd");
    auto r = RunCli({"--home", home, "quant", "standards", "--waves", "550", "--conc", "0.25,0.5,1", "--cells",
                     "1,2,3", "--unit", "ng/ul", "--out", tmp.filePath("dye"), "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    auto rows = Rows(r.out);
    // A header and then one row per standard.
    ASSERT_EQ(rows.size(), 4u) << r.out.toStdString();
    EXPECT_EQ(rows[0], QStringList({"cell", "abs", "conc"}));
    const double conc[] = {0.25, 0.5, 1.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[size_t(i + 1)][0], QString::number(i + 1));
        EXPECT_NEAR(rows[size_t(i + 1)][1].toDouble(), Through(model, DyeAbsorbance(conc[i], 550), 550), 1e-5);
        EXPECT_NEAR(rows[size_t(i + 1)][2].toDouble(), conc[i], 1e-6);
    }
    ASSERT_TRUE(QFile::exists(method));

    const QJsonObject info = Info(home, method);
    EXPECT_EQ(info["kind"].toString(), "qmtd");
    const QJsonObject p = info["parameters"].toObject();
    // CalcWay 1 with two coefficients for the straight-line fit. The slope must be within 0.5 % of
    // the 0.8 Abs per unit of the band peak, and KList stores its entries as strings.
    EXPECT_EQ(p["CalcWay"].toInt(), 1);
    EXPECT_EQ(p["Unit"].toString(), "ng/ul");
    EXPECT_EQ(p["KList"].toArray().size(), 2);
    EXPECT_GT(p["R"].toDouble(), 0.9999);
    EXPECT_NEAR(p["KList"].toArray()[1].toString().toDouble(), 0.8, 0.8 * 0.005);
    EXPECT_EQ(info["standards"].toArray().size(), 3);
    EXPECT_TRUE(info["unknowns"].toArray().isEmpty());

    const QString data = tmp.filePath("unknowns.qtd");
    // Measuring uses the saved method, and each concentration must be within 0.5 % of the true
    // value.
    r = RunCli({"--home", home, "quant", "measure", "--method", method, "--cells", "4,5", "--out", data, "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out.toStdString();
    const double unknown[] = {0.4, 0.8};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(rows[size_t(i + 1)][0], QString::number(i + 4));
        EXPECT_NEAR(rows[size_t(i + 1)][2].toDouble(), unknown[i], unknown[i] * 0.005);
    }
    const QJsonObject page = Info(home, data);
    EXPECT_EQ(page["kind"].toString(), "qtd");
    EXPECT_EQ(page["standards"].toArray().size(), 3);
    ASSERT_EQ(page["unknowns"].toArray().size(), 2);
    // The concentration saved for the second unknown must equal the one printed for it.
    EXPECT_NEAR(page["unknowns"].toArray()[1].toObject()["conc"].toDouble(), rows[2][2].toDouble(), 1e-6);

    const auto e = RunCli({"--home", home, "export", data, "--plain-csv", tmp.filePath("page.csv")});
    ASSERT_EQ(e.exitCode, 0) << e.err.toStdString();
    QFile csv(tmp.filePath("page.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const auto exported = Rows(QString::fromUtf8(csv.readAll()));
    // A header, three standards and two unknowns make six rows; exported[4] is the first unknown
    // and must match the first printed result, rows[1].
    ASSERT_EQ(exported.size(), 6u);
    EXPECT_EQ(exported[0], QStringList({"kind", "no", "cell", "conc", "abs", "550nm"}));
    EXPECT_EQ(exported[4][0], "unknown");
    EXPECT_EQ(exported[4][3], rows[1][2]);
    EXPECT_EQ(RunCli({"--home", home, "export", method, "--xls", tmp.filePath("curve.xls")}).exitCode, 0);
    EXPECT_TRUE(QFile::exists(tmp.filePath("curve.xls")));

    // Three wavelengths (the band above its straight background) and a
    // quadratic curve.
    r = RunCli({"--home", home, "quant", "standards", "--waves", "550,480,620", "--conc", "0.25,0.5,1", "--power",
                "2", "--out", tmp.filePath("three.qmtd"), "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Three wavelengths with power 2 give a KList of three coefficients.
    EXPECT_EQ(Info(home, tmp.filePath("three.qmtd"))["parameters"].toObject()["KList"].toArray().size(), 3);
}

TEST(QuantCliTest, StandardsThatGiveNoCurveSaveNoMethod) {
    absorbix::test::SimProcess sim({"--model", "40", "--cell-count", "8", "--cells", "dye:0.5;dye:0.5",
                                    "--option", "noise=0"});
    ASSERT_TRUE(sim.ok());
    QTemporaryDir tmp;
    const QString home = MakeHome(tmp, "home40", 40, QString::fromStdString(sim.ptyPath()));
    const auto r = RunCli({"--home", home, "quant", "standards", "--waves", "550", "--conc", "1,1", "--out",
                           tmp.filePath("none.qmtd"), "--yes"});
    // Equal concentrations give no curve: exit code 1, the reason on stderr, and no method file
    // written.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("same concentration")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(tmp.filePath("none.qmtd")));
    // Three concentrations for two cells is refused with exit code 2.
    EXPECT_EQ(RunCli({"--home", home, "quant", "standards", "--waves", "550", "--conc", "1,2,3", "--cells", "1,2",
                      "--out", tmp.filePath("x.qmtd"), "--yes"})
                  .exitCode,
              2);
}
