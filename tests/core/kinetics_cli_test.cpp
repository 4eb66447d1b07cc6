// Kinetics on the command line: absorbix-cli against the absorbix-sim tool
// on a pseudo-terminal with noise off. The samples are reactions of known
// rate (kinetic:A0:RATE, absorbance A0 + RATE x t since the sample was
// placed), read through the emulated light path (stray light and dark
// signal, InstrumentModel); the saved page is read back with info, export
// and activity. Each run takes real seconds (a reading a second), so rates
// are checked with room for the scheduling of the waits.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "emulator/emulator_options.h"
#include "emulator/instrument_model.h"
#include "support/cli_runner.h"
#include "support/sim_process.h"

using absorbix::test::RunCli;

namespace {

// A program folder whose one instrument is of the given model, on `port`.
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

// The change of the reading per second for a sample changing by `rate`
// per second around absorbance `a` at 340 nm on model 70.
double ReadRate(double a, double rate) {
    absorbix::sim::EmulatorOptions o;
    absorbix::sim::ApplyOptionText("model=70,cellcount=6", o);
    const absorbix::sim::InstrumentModel m(o);
    return (m.noiselessAbsorbance(a + 0.05, 340) - m.noiselessAbsorbance(a - 0.05, 340)) / 0.1 * rate;
}

std::vector<QStringList> Rows(const QString& out) {
    std::vector<QStringList> rows;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) rows.push_back(line.split(','));
    return rows;
}

class KineticsCliTest : public ::testing::Test {
protected:
    KineticsCliTest()
        : sim({"--model", "70", "--cell-count", "6", "--cells", "blank;kinetic:0.3:0.05;kinetic:1.2:-0.03",
               "--option", "noise=0"}) {}
    void SetUp() override {
        ASSERT_TRUE(sim.ok());
        home = MakeHome(tmp, "home70", 70, QString::fromStdString(sim.ptyPath()));
    }
    absorbix::test::SimProcess sim;
    QTemporaryDir tmp;
    QString home;
};

TEST_F(KineticsCliTest, ARisingReactionIsPrintedSavedAndGivesItsActivity) {
    const QString knd = tmp.filePath("rise.knd");
    const auto r = RunCli({"--home", home, "kinetics", "--wave", "340", "--time", "3", "--interval", "1", "--cells",
                           "2", "--out", knd, "--csv", tmp.filePath("rise.csv"), "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 5u) << r.out.toStdString();
    EXPECT_EQ(rows[0], QStringList({"time_s", "value"}));
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(rows[size_t(i)][0], QString::number(i - 1));
    const double perSecond = ReadRate(0.5, 0.05);
    for (int i = 2; i <= 4; ++i)
        EXPECT_NEAR(rows[size_t(i)][1].toDouble() - rows[size_t(i - 1)][1].toDouble(), perSecond, perSecond * 0.1);
    EXPECT_TRUE(r.err.contains("Kinetics 3 s 100%")) << r.err.toStdString();

    // The saved page: its parameters, its table exported, its activity.
    const auto info = RunCli({"--home", home, "info", knd});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(info.out.toUtf8()).object();
    EXPECT_EQ(root["kind"].toString(), "knd");
    EXPECT_EQ(root["sections"].toObject()["ParamSize"].toInt(), 80);
    EXPECT_EQ(root["readings"].toArray().size(), 4);
    EXPECT_EQ(root["readings"].toArray()[3].toObject()["Time"].toInt(), 3);
    const QJsonObject param = root["parameters"].toObject();
    EXPECT_EQ(param["WaveLength"].toInt(), 3400);
    EXPECT_EQ(param["TimeInternal"].toInt(), 1);
    EXPECT_EQ(param["TimeCount"].toInt(), 3);

    const QString csv = tmp.filePath("export.csv");
    ASSERT_EQ(RunCli({"--home", home, "export", knd, "--plain-csv", csv}).exitCode, 0);
    QFile exported(csv);
    ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
    EXPECT_TRUE(exported.readAll().contains("\r\ntime_s,Abs\r\n0,"));

    // 0 ... 3 s, K = 1: the rise per minute.
    const auto a = RunCli({"--home", home, "activity", knd, "--from", "0", "--to", "3", "--k", "1"});
    ASSERT_EQ(a.exitCode, 0) << a.err.toStdString();
    EXPECT_TRUE(a.out.trimmed().endsWith(" U/L")) << a.out.toStdString();
    EXPECT_NEAR(a.out.split(' ').first().toDouble(), perSecond * 60, perSecond * 60 * 0.05);

    // Past the readings: refused, saying where they end.
    const auto past = RunCli({"--home", home, "activity", knd, "--from", "0", "--to", "10", "--k", "1"});
    EXPECT_EQ(past.exitCode, 1);
    EXPECT_TRUE(past.err.contains("reaches past the readings")) << past.err.toStdString();
    EXPECT_TRUE(past.err.contains("end at 3 s")) << past.err.toStdString();
    // K of 0 divides nothing: refused.
    EXPECT_EQ(RunCli({"--home", home, "activity", knd, "--from", "0", "--to", "3", "--k", "0"}).exitCode, 1);
}

TEST_F(KineticsCliTest, NadhUsedUpGivesANegativeActivity) {
    const QString knd = tmp.filePath("nadh.knd");
    const auto r = RunCli({"--home", home, "kinetics", "--wave", "340", "--time", "3", "--interval", "1", "--cells",
                           "3", "--out", knd, "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_EQ(Rows(r.out).size(), 5u) << r.out.toStdString();
    // NADH, epsilon 6220 L/(mol cm), 1 cm, undiluted: K = 10^6 / 6220.
    const auto a = RunCli({"--home", home, "activity", knd, "--from", "0", "--to", "3", "--epsilon", "6220",
                           "--dilution", "1", "--path", "1"});
    ASSERT_EQ(a.exitCode, 0) << a.err.toStdString();
    const double expected = ReadRate(1.0, -0.03) * 60 * 1e6 / 6220;
    EXPECT_LT(expected, 0);
    EXPECT_NEAR(a.out.split(' ').first().toDouble(), expected, std::abs(expected) * 0.05) << a.out.toStdString();
}

TEST_F(KineticsCliTest, OptionsOutsideTheLimitsAreRefused) {
    for (const QStringList& bad : {QStringList{"--wave", "340", "--time", "3", "--interval", "0"},
                                   QStringList{"--wave", "340", "--time", "3", "--interval", "61"},
                                   QStringList{"--wave", "340", "--time", "86401", "--interval", "1"},
                                   QStringList{"--wave", "340", "--time", "3"},
                                   QStringList{"--wave", "340", "--time", "3", "--interval", "1", "--mode", "r"}}) {
        const auto r = RunCli(QStringList{"--home", home, "kinetics"} + bad);
        EXPECT_EQ(r.exitCode, 2) << bad.join(' ').toStdString();
    }
}

}  // namespace
