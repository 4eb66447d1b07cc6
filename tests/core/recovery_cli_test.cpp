// A command-line scan killed mid-run (SIGKILL, as a crash or a power cut
// ends it) against the absorbix-sim tool on a pseudo-terminal with wire
// timing, then recovered with `recover`: every point measured before the
// kill comes back with its exact value, and nothing that was not measured.
// Expected values: the emulated sample's own absorbance through the
// instrument model (noise off), and, bit for bit, the points of the same
// scan run to its end.
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>

#include "emulator/emulator_options.h"
#include "emulator/instrument_model.h"
#include "modes/kinetics/kinetics_journal.h"
#include "modes/kinetics/kinetics_record_file.h"
#include "modes/quant/quant_journal.h"
#include "modes/quant/quant_record_file.h"
#include "modes/spectrum/spectrum_record_file.h"
#include "records/run_journal.h"
#include "support/cli_runner.h"
#include "support/sim_process.h"

using absorbix::test::CliResult;
using absorbix::test::RunCli;
using absorbix::test::RunCliKilledWhen;

namespace {

constexpr int kPoints = 100;  // 500.0 .. 599.0 nm in 1 nm steps
constexpr double kAbsorbance = 0.7;

QString MakeHome(const QTemporaryDir& tmp, const QString& port) {
    const QString home = tmp.filePath("home");
    // The first use lays out a new program folder with the model profiles.
    RunCli({"--home", home, "peaks", home + "/none.std"});
    QFile f(home + "/Settings.ini");
    f.open(QIODevice::WriteOnly);
    f.write(QStringLiteral("[Settings]\nCOM=1\nPort=%1\n\n[Instrument]\nCount=1\nInstrument0SN=12345678\n"
                           "Instrument0TypeID=70\n")
                .arg(port)
                .toUtf8());
    return home;
}

// What the program reads for the flat sample at `nm` on the emulated model.
double Through(double nm) {
    absorbix::sim::EmulatorOptions o;
    absorbix::sim::ApplyOptionText("model=70,cellcount=6", o);
    return absorbix::sim::InstrumentModel(o).noiselessAbsorbance(kAbsorbance, nm);
}

// The wavelengths (tenths) of the sample points the scan reported, in order.
std::vector<int> ReportedPoints(const QString& err) {
    std::vector<int> tenths;
    static const QRegularExpression line(QStringLiteral("^Scan (\\d+)\\.(\\d) nm \\d+%$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(err); it.hasNext();) {
        const auto m = it.next();
        tenths.push_back(m.captured(1).toInt() * 10 + m.captured(2).toInt());
    }
    return tenths;
}

bool SameBits(const absorbix::TExamPoint& a, const absorbix::TExamPoint& b) {
    return a.X == b.X && a.Time == b.Time && a.GainA == b.GainA && a.GainB == b.GainB &&
           std::memcmp(&a.Reference, &b.Reference, 4) == 0 && std::memcmp(&a.Sample, &b.Sample, 4) == 0 &&
           std::memcmp(&a.Ratio, &b.Ratio, 4) == 0 && std::memcmp(&a.Dark, &b.Dark, 4) == 0 &&
           std::memcmp(&a.Factor, &b.Factor, 4) == 0;
}

TEST(RecoveryCliTest, AScanKilledMidRunIsRecoveredPointForPoint) {
    absorbix::test::SimProcess sim({"--model", "70", "--cell-count", "6", "--cells", "flat:0.7", "--timing", "wire",
                                    "--option", "noise=0"});
    ASSERT_TRUE(sim.ok());
    QTemporaryDir tmp;
    const QString home = MakeHome(tmp, QString::fromStdString(sim.ptyPath()));
    const QStringList scan{"--home", home, "scan", "--from", "500", "--to", "599", "--step", "1"};

    // The same scan to its end: what every recovered point must equal.
    const QString whole = tmp.filePath("whole.std");
    CliResult r = RunCli(scan + QStringList{"--out", whole});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const absorbix::TSpectrumRecord full = absorbix::LoadSpectrumRecord(whole);
    ASSERT_EQ(full.Size(), kPoints);
    r = RunCli({"--home", home, "recover", "--list"});
    EXPECT_EQ(r.out, QString()) << "a run that ended left its journal";

    // Killed once 40 sample points were reported.
    r = RunCliKilledWhen(scan + QStringList{"--out", tmp.filePath("lost.std")},
                         [](const QString& err) { return ReportedPoints(err).size() >= 40; });
    ASSERT_EQ(r.exitCode, -1) << "the scan was not killed: " << r.err.toStdString();
    const std::vector<int> reported = ReportedPoints(r.err);
    ASSERT_GE(reported.size(), 40u);
    EXPECT_FALSE(QFile::exists(tmp.filePath("lost.std")));

    r = RunCli({"--home", home, "recover", "--list"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1) << r.out.toStdString();
    const QString id = lines[0].section(' ', 0, 0);
    EXPECT_TRUE(lines[0].contains("spectrum scan")) << lines[0].toStdString();

    const QString recovered = tmp.filePath("recovered");
    r = RunCli({"--home", home, "recover", id, "--out", recovered});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const absorbix::TSpectrumRecord rec = absorbix::LoadSpectrumRecord(recovered + ".std");

    // Every reported point, at its own wavelength; the points measured
    // after the last report and before the kill may follow, but never more
    // than the scan had measured.
    ASSERT_GE(rec.Size(), int(reported.size()));
    ASSERT_LT(rec.Size(), kPoints);
    for (size_t i = 0; i < reported.size(); ++i) EXPECT_EQ(rec.Points[i].X, reported[i]) << i;
    for (int i = 0; i < rec.Size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rec.Points[size_t(i)].X, 5000 + 10 * i);
        EXPECT_TRUE(SameBits(rec.Points[size_t(i)], full.Points[size_t(i)]));
        EXPECT_NEAR(rec.Value(i), Through(rec.X(i)), 1e-4);
    }
    EXPECT_EQ(rec.Param.WaveMin, 5000);
    EXPECT_EQ(rec.Param.WaveMax, 5990);
    EXPECT_EQ(rec.Param.Stepping, 10);
    EXPECT_EQ(rec.Param.ResultType, full.Param.ResultType);
    EXPECT_TRUE(rec.AcquiredAt.isValid());

    // Recovered once: the journal is gone.
    r = RunCli({"--home", home, "recover", "--list"});
    EXPECT_EQ(r.out, QString());
    r = RunCli({"--home", home, "recover", id, "--out", recovered});
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(r.err.contains("No run")) << r.err.toStdString();
}

// `recover ID --out FILE` writes each mode's own data file: a quantitative
// run's .qtd, a kinetics run's .knd, with the journaled points as they were.
TEST(RecoveryCliTest, QuantitativeAndKineticsRunsAreWrittenAsTheirDataFiles) {
    QTemporaryDir tmp;
    const QString home = MakeHome(tmp, QStringLiteral("sim"));
    auto point = [](int x, int time, float ratio) {
        absorbix::TExamPoint p;
        p.X = static_cast<int16_t>(x);
        p.Time = time;
        p.Reference = 1000.f;
        p.Sample = 1000.f * ratio;
        p.Ratio = ratio;
        return p;
    };
    // Kill-left journals: written, closed, never removed.
    absorbix::TQuantRecord method;
    method.Param.Waves = {5460};
    method.Param.AbsFormulaList = {{"A"}};
    method.Param.KList = {"0", "0.5"};  // Abs = 0.5 C
    method.Param.CalcWay = 1;
    absorbix::TJournalHeader quant;
    absorbix::DescribeQuantJournal(method, absorbix::qkUnknown, quant);
    quant.Started = QDateTime::currentDateTime();
    const absorbix::TExamPointList unknowns = {point(5460, 1, 0.1f), point(5460, 2, 0.01f)};
    absorbix::TKineticsExamParam timing;
    timing.WaveLength = 3400;
    timing.TimeInternal = 5;
    timing.TimeCount = 60;
    absorbix::TJournalHeader kinetics;
    absorbix::DescribeKineticsJournal(timing, kinetics);
    kinetics.Started = quant.Started.addSecs(1);
    const absorbix::TExamPointList times = {point(0, 0, 0.5f), point(0, 5, 0.25f), point(0, 10, 0.125f)};
    for (const auto& [header, points] : {std::pair{quant, unknowns}, std::pair{kinetics, times}}) {
        auto j = absorbix::TRunJournal::Create(home + "/Temp", header);
        ASSERT_TRUE(j);
        for (const auto& p : points) j->AppendPoint(p);
    }

    CliResult r = RunCli({"--home", home, "recover", "--list"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QString quantId, kineticsId;
    for (const QString& line : r.out.split('\n', Qt::SkipEmptyParts)) {
        if (line.contains("quantitative run")) quantId = line.section(' ', 0, 0);
        if (line.contains("kinetics scan")) kineticsId = line.section(' ', 0, 0);
    }
    ASSERT_FALSE(quantId.isEmpty()) << r.out.toStdString();
    ASSERT_FALSE(kineticsId.isEmpty()) << r.out.toStdString();

    r = RunCli({"--home", home, "recover", quantId, "--out", tmp.filePath("unknowns")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const absorbix::TQuantRecord q = absorbix::LoadQuantRecord(tmp.filePath("unknowns.qtd"));
    ASSERT_EQ(q.UnknownPoints.size(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(SameBits(q.UnknownPoints[i], unknowns[i])) << i;
    // Abs 1 and 2 on Abs = 0.5 C.
    ASSERT_TRUE(q.Conc(absorbix::qkUnknown, 0) && q.Conc(absorbix::qkUnknown, 1));
    EXPECT_NEAR(*q.Conc(absorbix::qkUnknown, 0), 2.0, 1e-5);
    EXPECT_NEAR(*q.Conc(absorbix::qkUnknown, 1), 4.0, 1e-5);

    r = RunCli({"--home", home, "recover", kineticsId, "--out", tmp.filePath("enzyme")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const absorbix::TKineticsRecord k = absorbix::LoadKineticsRecord(tmp.filePath("enzyme.knd"));
    EXPECT_EQ(k.Param.WaveLength, 3400);
    EXPECT_EQ(k.Param.TimeInternal, 5);
    ASSERT_EQ(k.Size(), 3);
    for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(SameBits(k.Points[i], times[i])) << i;

    r = RunCli({"--home", home, "recover", "--list"});
    EXPECT_EQ(r.out, QString()) << "recovered runs kept their journals";
}

}  // namespace
