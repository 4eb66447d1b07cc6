// DNA/protein runs end to end: absorbix-cli against the absorbix-sim tool on
// a pseudo-terminal with noise off. Expected values: the method's formulas
// worked out on what the emulator's nucleic-acid sample absorbs, passed
// through the emulated light path (InstrumentModel); then the saved page
// read back with info and exported.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>

#include "emulator/emulator_options.h"
#include "emulator/instrument_model.h"
#include "emulator/nucleic_sample.h"
#include "support/cli_runner.h"
#include "support/sim_process.h"

using absorbix::test::RunCli;

namespace {

// A first CLI run (peaks on a file that does not exist) is made with its result ignored; then
// Settings.ini is written from scratch with one instrument entry carrying the given port and type
// ID.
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

// Parses option text such as "model=70,cellcount=6" into emulator options and returns the
// noiseless absorbance the modelled instrument reports for a true absorbance a at nm.
double Through(const std::string& options, double a, double nm) {
    absorbix::sim::EmulatorOptions o;
    absorbix::sim::ApplyOptionText(options, o);
    return absorbix::sim::InstrumentModel(o).noiselessAbsorbance(a, nm);
}

// Splits CSV output naively: one row per non-empty line, cut at every comma with no quoting, so
// "cell,ratio" gives {"cell", "ratio"}.
std::vector<QStringList> Rows(const QString& out) {
    std::vector<QStringList> rows;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) rows.push_back(line.split(','));
    return rows;
}

// The tolerance is relative above magnitude 1 and absolute below: an expected 250 allows ±0.25, an
// expected 0.4 allows ±0.001.
void ExpectClose(const QString& text, double expected) {
    EXPECT_NEAR(text.toDouble(), expected, 1e-3 * std::max(1.0, std::abs(expected))) << text.toStdString();
}

// A turbid mixture, A280/A260 with the 320 nm correction: the concentrations
// of the corrected readings, the ratio of the raw ones.
TEST(DNAProtCliTest, CorrectedMixtureGivesTheFormulasAndSavesAPageThatReadsBack) {
    // Model 70 with six places; the first cell entry is the blank, the second a nucleic-acid
    // sample built from 30, 400 and 0.2 like NucleicSample(30, 400, 0.2) below; noise is off so
    // readings follow the model exactly.
    absorbix::test::SimProcess sim({"--model", "70", "--cell-count", "6", "--cells", "blank;dna:30:400:0.2",
                                    "--option", "noise=0"});
    ASSERT_TRUE(sim.ok());
    QTemporaryDir tmp;
    const QString home = MakeHome(tmp, "home70", 70, QString::fromStdString(sim.ptyPath()));
    const QString dpt = tmp.filePath("mix.dpt");
    // No --cells is given; --yes answers the prompts and --out saves the page that info and export
    // read later.
    const auto r = RunCli({"--home", home, "dnaprot", "--method", "1", "--correct320", "--r", "1", "--out", dpt, "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 2u) << r.out.toStdString();
    EXPECT_EQ(rows[0], QStringList({"cell", "ratio", "nucleic_acid", "protein"}));
    const std::string model = "model=70,cellcount=6";
    const absorbix::sim::NucleicSample sample(30, 400, 0.2);
    const double a = Through(model, sample.absorbance(260, 0), 260);
    const double b = Through(model, sample.absorbance(280, 0), 280);
    // c is a true absorbance of 0.2 at 320 nm, the same 0.2 the sample was built with, passed
    // through the light path.
    const double c = Through(model, 0.2, 320);
    ASSERT_EQ(rows[1].size(), 4);
    // With a = 1.0, b = 0.6 and c = 0.2 this would expect ratio 1.667, nucleic acid 62.9·0.8 −
    // 36.0·0.4 = 35.92 and protein 1552·0.4 − 757.3·0.8 = 14.96.
    ExpectClose(rows[1][1], a / b);
    ExpectClose(rows[1][2], 62.9 * (a - c) - 36.0 * (b - c));
    ExpectClose(rows[1][3], 1552 * (b - c) - 757.3 * (a - c));

    // info prints the saved page as JSON: three readings, wavelengths stored in tenths of nm (2600
    // for 260 nm), the second formula with the 320 nm reading as C, and the method and correction
    // flags.
    const auto info = RunCli({"--home", home, "info", dpt});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(info.out.toUtf8()).object();
    EXPECT_EQ(root["readings"].toArray().size(), 3);
    const QJsonObject param = root["parameters"].toObject();
    EXPECT_EQ(param["Waves"].toArray(), QJsonArray({2600, 2800, 3200}));
    EXPECT_EQ(param["Formulas"].toArray()[1].toString(), "62.9 * (A - 1 * C) - 36.0* (B - 1 * C)");
    EXPECT_EQ(param["ExamMethod"].toInt(), 1);
    EXPECT_EQ(param["WlRevise"].toInt(), 1);
    const QJsonObject s = root["samples"].toArray()[0].toObject();
    // The stored doubles are printed to six decimals so they go through the same ExpectClose
    // tolerance as the printed row and the expected a.
    ExpectClose(QString::number(s["nucleic_acid"].toDouble(), 'f', 6), rows[1][2].toDouble());
    ExpectClose(QString::number(s["a1"].toDouble(), 'f', 6), a);

    const auto e = RunCli({"--home", home, "export", dpt, "--plain-csv", tmp.filePath("mix.csv")});
    ASSERT_EQ(e.exitCode, 0) << e.err.toStdString();
    QFile csv(tmp.filePath("mix.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The plain CSV export must equal the run's stdout exactly, header line included.
    EXPECT_EQ(QString::fromUtf8(csv.readAll()), r.out);
}

// The cell changer: one row per cell, method 0 without correction.
TEST(DNAProtCliTest, CellChangerReadsEveryCell) {
    // Two nucleic-acid samples matching NucleicSample(10, 0, 0) and (20, 50, 0), read with method
    // 0 without correction, so the expectations use raw readings at 230 and 260 nm.
    absorbix::test::SimProcess sim({"--model", "40", "--cell-count", "8", "--cells", "dna:10:0:0;dna:20:50:0",
                                    "--option", "noise=0"});
    ASSERT_TRUE(sim.ok());
    QTemporaryDir tmp;
    const QString home = MakeHome(tmp, "home40", 40, QString::fromStdString(sim.ptyPath()));
    const auto r = RunCli({"--home", home, "dnaprot", "--method", "0", "--cells", "1,2", "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto rows = Rows(r.out);
    // A header plus one row per requested cell; row i + 1 begins with its cell number i + 1.
    ASSERT_EQ(rows.size(), 3u) << r.out.toStdString();
    const std::string model = "model=40,cellcount=8";
    const absorbix::sim::NucleicSample samples[] = {{10, 0, 0}, {20, 50, 0}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const double a = Through(model, samples[i].absorbance(230, 0), 230);
        const double b = Through(model, samples[i].absorbance(260, 0), 260);
        EXPECT_EQ(rows[size_t(i + 1)][0], QString::number(i + 1));
        ExpectClose(rows[size_t(i + 1)][1], a / b);
        ExpectClose(rows[size_t(i + 1)][2], 49.1 * b - 3.48 * a);
        ExpectClose(rows[size_t(i + 1)][3], 183.0 * a - 75.8 * b);
    }
}

TEST(DNAProtCliTest, BadArgumentsAreRefusedWithAReason) {
    QTemporaryDir tmp;
    // Port "sim" is named, but each case must be refused during argument checking with exit 2 and
    // its reason on stderr; the --cells 1,2 accepted with the type 40 home above is refused for
    // this type 70 home.
    const QString home = MakeHome(tmp, "bad", 70, "sim");
    const struct {
        QStringList args;
        const char* needle;
    } cases[] = {
        {{}, "--method 0 (A230/A260) or 1 (A280/A260) is required"},
        {{"--method", "2"}, "bad value for --method"},
        {{"--method", "0", "--r", "1"}, "--r needs --correct320"},
        {{"--method", "0", "--correct320", "--r", "x"}, "bad value for --r"},
        {{"--method", "0", "--cells", "1,2"}, "one sample cell per run"},
        {{"--method", "0", "--speed", "fast"}, "unknown option --speed"},
    };
    for (const auto& c : cases) {
        QStringList args{"--home", home, "dnaprot"};
        args << c.args;
        const auto r = RunCli(args);
        EXPECT_EQ(r.exitCode, 2) << c.needle;
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.needle))) << r.err.toStdString();
    }
}

}  // namespace
