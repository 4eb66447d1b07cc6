// Acidity runs end to end: absorbix-cli against the absorbix-sim tool on a
// pseudo-terminal with noise off. Expected values: what the emulator's
// indicator samples absorb, passed through the emulated light path
// (InstrumentModel); the curve printed passes through every pair; the saved
// page read back with info and exported.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>

#include "emulator/emulator_options.h"
#include "emulator/indicator_sample.h"
#include "emulator/instrument_model.h"
#include "support/cli_runner.h"
#include "support/sim_process.h"

using absorbix::test::RunCli;

namespace {

QString MakeHome(const QTemporaryDir& tmp, const QString& name, int typeId, const QString& port) {
    // The first CLI call runs only for its effect on the home folder; its result is not checked.
    const QString home = tmp.filePath(name);
    RunCli({"--home", home, "peaks", home + "/none.std"});
    QFile f(home + "/Settings.ini");
    f.open(QIODevice::WriteOnly);
    // Settings.ini is rewritten whole with the given port and one instrument of the given type ID.
    f.write(QStringLiteral("[Settings]\nCOM=1\nPort=%1\n\n[Instrument]\nCount=1\nInstrument0SN=12345678\n"
                           "Instrument0TypeID=%2\n")
                .arg(port)
                .arg(typeId)
                .toUtf8());
    return home;
}

double Through(const std::string& options, double a, double nm) {
    // Noise never enters the model here, so this value is what a noise-free run should print for
    // absorbance a at nm.
    absorbix::sim::EmulatorOptions o;
    absorbix::sim::ApplyOptionText(options, o);
    return absorbix::sim::InstrumentModel(o).noiselessAbsorbance(a, nm);
}

std::vector<QStringList> Rows(const QString& out) {
    std::vector<QStringList> rows;
    // One row per non-empty output line, split at commas with no quoting.
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) rows.push_back(line.split(','));
    return rows;
}

double Polynomial(const QStringList& coefficients, double x) {
    double y = 0;
    // Horner's rule with the highest power first: {"1", "2", "3"} at x = 2 gives ((1 × 2) + 2) × 2
    // + 3 = 11, that is x² + 2x + 3.
    for (const QString& c : coefficients) y = y * x + c.toDouble();
    return y;
}

// Five indicator samples (pKa 7) at pH 5 to 9 in cells 1 to 5, read at
// 600 nm (the base band).
TEST(AcidityCliTest, IndicatorSeriesGivesItsPairsAndTheCurveThroughThem) {
    // No SimProcess options other than these: noise=0 makes the printed values repeatable.
    absorbix::test::SimProcess sim({"--model", "40", "--cell-count", "8", "--cells",
                                    "indicator:5:7;indicator:6:7;indicator:7:7;indicator:8:7;indicator:9:7",
                                    "--option", "noise=0"});
    ASSERT_TRUE(sim.ok());
    QTemporaryDir tmp;
    const QString home = MakeHome(tmp, "home40", 40, QString::fromStdString(sim.ptyPath()));
    const QString adt = tmp.filePath("titration.adt");
    const auto r = RunCli({"--home", home, "acidity", "--waves", "600", "--ph", "5,6,7,8,9", "--out", adt, "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto rows = Rows(r.out);
    // Seven rows: the header, one row per sample and the curve line.
    ASSERT_EQ(rows.size(), 7u) << r.out.toStdString();
    EXPECT_EQ(rows[0], QStringList({"cell", "ph", "value"}));
    const std::string model = "model=40,cellcount=8";
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const double own = absorbix::sim::IndicatorSample(5.0 + i, 7.0).absorbance(600, 0);
        const QStringList& row = rows[size_t(i + 1)];
        ASSERT_EQ(row.size(), 3);
        EXPECT_EQ(row[0], QString::number(i + 1));
        EXPECT_DOUBLE_EQ(row[1].toDouble(), 5.0 + i);
        // The printed value must match the emulated light path within 1e-5 and the sample's own
        // absorbance within 0.5 %, measured against at least 0.1, so 0.0005 absolute for weak
        // samples.
        EXPECT_NEAR(row[2].toDouble(), Through(model, own, 600), 1e-5);
        EXPECT_NEAR(row[2].toDouble(), own, 0.005 * std::max(own, 0.1));
    }
    const QStringList curve = rows[6];
    ASSERT_EQ(curve.size(), 6);  // "curve" and five coefficients: degree 4
    EXPECT_EQ(curve[0], "curve");
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(Polynomial(curve.mid(1), 5.0 + i), rows[size_t(i + 1)][2].toDouble(), 1e-5) << i;

    const auto info = RunCli({"--home", home, "info", adt});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(info.out.toUtf8()).object();
    EXPECT_EQ(root["readings"].toArray().size(), 5);
    const QJsonObject param = root["parameters"].toObject();
    // Saved waves are in tenths of a nanometre: the 600 typed becomes 6000.
    EXPECT_EQ(param["Waves"].toArray(), QJsonArray({6000}));
    EXPECT_EQ(param["Formulas"].toArray()[0].toObject()["Content"].toString(), "A ");
    const QJsonArray samples = root["samples"].toArray();
    ASSERT_EQ(samples.size(), 5);
    EXPECT_EQ(samples[2].toObject()["ph"].toDouble(), 7.0);
    EXPECT_NEAR(samples[2].toObject()["value"].toDouble(), rows[3][2].toDouble(), 1e-6);
    EXPECT_EQ(root["curve"].toObject()["coefficients"].toArray().size(), 5);

    const auto e = RunCli({"--home", home, "export", adt, "--plain-csv", tmp.filePath("titration.csv")});
    ASSERT_EQ(e.exitCode, 0) << e.err.toStdString();
    QFile csv(tmp.filePath("titration.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The exported table must equal the printed lines without the curve row, each ending in a
    // newline.
    QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    lines.removeLast();  // the curve is not part of the table
    EXPECT_EQ(QString::fromUtf8(csv.readAll()), lines.join('\n') + '\n');
}

// Two samples given the same pH: the pairs are printed and saved, the curve
// is refused with its reason.
TEST(AcidityCliTest, RepeatedPhPrintsThePairsAndRefusesTheCurve) {
    absorbix::test::SimProcess sim({"--model", "40", "--cell-count", "8", "--cells", "indicator:6:7;indicator:8:7",
                                    "--option", "noise=0"});
    ASSERT_TRUE(sim.ok());
    QTemporaryDir tmp;
    const QString home = MakeHome(tmp, "rep40", 40, QString::fromStdString(sim.ptyPath()));
    const QString adt = tmp.filePath("same.adt");
    const auto r = RunCli({"--home", home, "acidity", "--waves", "600", "--ph", "7,7", "--out", adt, "--yes"});
    // Exit code 1 here means the readings were taken and saved but the curve failed, unlike the
    // exit code 2 for refused arguments.
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("same acidity value")) << r.err.toStdString();
    const auto rows = Rows(r.out);
    // The header and both pairs are still printed even though the curve is refused.
    ASSERT_EQ(rows.size(), 3u) << r.out.toStdString();
    EXPECT_EQ(rows[2][1].toDouble(), 7.0);
    const auto info = RunCli({"--home", home, "info", adt});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(info.out.toUtf8()).object();
    // The file keeps both pH values as given, the duplicate included.
    EXPECT_EQ(root["acidity"].toArray(), QJsonArray({7.0, 7.0}));
    EXPECT_TRUE(root["curve"].toObject()["error"].toString().contains("same acidity value"));
}

TEST(AcidityCliTest, BadArgumentsAreRefusedWithAReason) {
    QTemporaryDir tmp;
    // No SimProcess is started for this test, and the port is the plain text "sim".
    const QString home = MakeHome(tmp, "bad", 70, "sim");
    const struct {
        QStringList args;
        const char* needle;
    } cases[] = {
        {{"--ph", "7"}, "--waves and --ph are required"},
        {{"--waves", "600"}, "--waves and --ph are required"},
        {{"--waves", "600,430,500,700", "--ph", "7"}, "bad value for --waves"},
        {{"--waves", "600", "--ph", "7,x"}, "bad value for --ph"},
        {{"--waves", "600,600", "--ph", "7"}, "Error,Same Wavelength!"},
        {{"--waves", "600,430", "--method", "2", "--ph", "7"}, "Error,No Coefficient!"},
        {{"--waves", "600", "--ph", "7,8"}, "one pH value per sample"},
        {{"--waves", "600", "--ph", "7", "--cells", "1,2"}, "one sample cell per run"},
    };
    for (const auto& c : cases) {
        QStringList args{"--home", home, "acidity"};
        args << c.args;
        const auto r = RunCli(args);
        // Every case must end with exit code 2 and its own message on stderr.
        EXPECT_EQ(r.exitCode, 2) << c.needle;
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.needle))) << c.needle << ": " << r.err.toStdString();
    }
}

}  // namespace
