// The pesticide test end to end: absorbix-cli against the absorbix-sim tool
// on a pseudo-terminal with noise off. The enzyme samples rise at 410 nm by
// RATE x (1 - INHIBITION) per second from their placement, so a blank and
// samples read before and after the reaction time give their inhibitions;
// the saved page read back with info and exported.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "support/cli_runner.h"
#include "support/sim_process.h"

using absorbix::test::RunCli;

namespace {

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

std::vector<QStringList> Rows(const QString& out) {
    std::vector<QStringList> rows;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) rows.push_back(line.split(','));
    return rows;
}

TEST(PesticideCliTest, ACycleOnTheCellChangerGivesTheInhibitionsAndAFileThatReadsBack) {
    absorbix::test::SimProcess sim({"--model", "40", "--cell-count", "8", "--cells",
                                    "enzyme:0.1:0.05:0;enzyme:0.1:0.05:0.5;enzyme:0.1:0.05:0.2", "--option",
                                    "noise=0"});
    ASSERT_TRUE(sim.ok());
    QTemporaryDir tmp;
    const QString home = MakeHome(tmp, "home40", 40, QString::fromStdString(sim.ptyPath()));
    const QString ptd = tmp.filePath("enzyme.ptd");
    const auto r = RunCli({"--home", home, "pesticide", "--reaction-s", "3", "--cells", "1,2,3", "--out", ptd,
                           "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("Reaction time: 3 s")) << r.err.toStdString();
    const auto rows = Rows(r.out);
    // Place 1 the blank, 2 and 3 samples (8, the last, holds the reference).
    ASSERT_EQ(rows.size(), 4u) << r.out.toStdString();
    EXPECT_EQ(rows[0], QStringList({"cell", "a_start", "a_end", "rate_percent"}));
    EXPECT_EQ(rows[1][0], "1");
    EXPECT_EQ(rows[1][3], "blank");
    EXPECT_GT(rows[1][2].toDouble(), rows[1][1].toDouble() + 0.05);  // the reaction ran
    // The tool's instrument keeps real time, so each cell reacts for the
    // countdown plus the run's own timing, which a loaded machine stretches
    // by some tens of milliseconds: near the samples' inhibitions, in
    // percent (a fraction, or a sample paired with another cell, is far off).
    EXPECT_NEAR(rows[2][3].toDouble(), 50.0, 3.0) << r.out.toStdString();
    EXPECT_NEAR(rows[3][3].toDouble(), 20.0, 3.0) << r.out.toStdString();

    const auto info = RunCli({"--home", home, "info", ptd});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(info.out.toUtf8()).object();
    EXPECT_EQ(root["kind"].toString(), "ptd");
    EXPECT_EQ(root["readings"].toArray().size(), 6);
    EXPECT_EQ(root["parameters"].toObject()["Wavelength"].toInt(), 4100);
    EXPECT_EQ(root["parameters"].toObject()["SampleCells"].toArray(), QJsonArray({1, 2, 3}));
    const QJsonArray back = root["rows"].toArray();
    ASSERT_EQ(back.size(), 3);
    EXPECT_TRUE(back[0].toObject()["blank"].toBool());
    EXPECT_NEAR(back[1].toObject()["rate_percent"].toDouble(), rows[2][3].toDouble(), 1e-4);

    const QString csv = tmp.filePath("enzyme.csv");
    const auto ex = RunCli({"--home", home, "export", ptd, "--plain-csv", csv});
    ASSERT_EQ(ex.exitCode, 0) << ex.err.toStdString();
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_EQ(Rows(text), rows);
}

}  // namespace
