// The service commands of absorbix-cli on the emulator.
#include <gtest/gtest.h>

#include "support/cli_runner.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using absorbix::test::CliResult;
using absorbix::test::RunCli;

namespace {

// Empty lines are dropped, so a trailing newline adds no last element: "a\nb\n" gives two lines.
QStringList Lines(const QString& text) {
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

}  // namespace

TEST(CliServiceTest, DarkPrintsOneValuePerGain) {
    QTemporaryDir tmp;
    // --yes answers the light-block prompt up front; with it, stdout must hold exactly eight
    // lines, gains 0 to 7 in order, each a number with three decimals such as "gain 3: -0.125".
    const auto r = RunCli({"--home", tmp.filePath("home"), "--port", "sim", "dark", "500", "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 8) << r.out.toStdString();
    for (int g = 0; g < 8; ++g) {
        const QRegularExpression re(QStringLiteral("^gain %1: -?\\d+\\.\\d{3}$").arg(g));
        EXPECT_TRUE(re.match(lines[g]).hasMatch()) << lines[g].toStdString();
    }
    // The prompt still reaches stderr under --yes, which keeps stdout to the values alone.
    EXPECT_TRUE(r.err.contains("Please set the LIGHT BLOCK position....."));
}

TEST(CliServiceTest, PromptsWaitForEnterAndStopWithoutAnAnswer) {
    QTemporaryDir tmp;
    const QString home = tmp.filePath("home");
    // A single Enter on stdin answers the prompt and the run completes with all eight values.
    auto r = RunCli({"--home", home, "--port", "sim", "dark", "500"}, "\n");
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(Lines(r.out).size(), 8);

    r = RunCli({"--home", home, "--port", "sim", "dark", "500"});  // stdin ends at once
    // With stdin empty the run fails with exit 1 before printing any value, and its message points
    // to --yes.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("--yes")) << r.err.toStdString();
}

TEST(CliServiceTest, ZeroAndCellCorrectionPrintTheirTables) {
    QTemporaryDir tmp;
    const QString home = tmp.filePath("home");
    // Two cells by two wavelengths give a header line plus four rows, cell by cell: cell 1 at both
    // wavelengths, then cell 2; 546.25 prints as 546.2 with one decimal.
    auto r = RunCli({"--home", home, "--port", "sim", "zero", "--cells", "1,2", "--waves", "400,546.25", "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
    const char* rows[] = {"1\t400.0\t", "1\t546.2\t", "2\t400.0\t", "2\t546.2\t"};
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(lines[i + 1].startsWith(rows[i])) << lines[i + 1].toStdString();

    // The demo instrument is a TypeID 40 with 8 places: the reference place
    // 8 is measured first.
    r = RunCli({"--home", home, "--port", "sim", "cellcorr", "--cells", "3", "--waves", "550,650", "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    lines = Lines(r.out);
    // Asking for cell 3 at two wavelengths still yields a header plus eight rows; the first row
    // ends in 1.00000 and the last is cell 3 at 650 nm.
    ASSERT_EQ(lines.size(), 9) << r.out.toStdString();
    EXPECT_TRUE(lines[1].startsWith("8\t550.0\t"));
    EXPECT_TRUE(lines[1].endsWith("\t1.00000"));
    EXPECT_TRUE(lines[8].startsWith("3\t650.0\t"));
}

TEST(CliServiceTest, WavelengthCommandsAndBadArguments) {
    QTemporaryDir tmp;
    const QString home = tmp.filePath("home");
    // goto echoes the wavelength with one decimal; changeover and lamp off each print one
    // confirmation line.
    auto r = RunCli({"--home", home, "--port", "sim", "goto", "546.25"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Wavelength: 546.2 nm\n");
    r = RunCli({"--home", home, "--port", "sim", "changeover", "360"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Lamp change-over wavelength: 360.0 nm\n");
    r = RunCli({"--home", home, "--port", "sim", "lamp", "off"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Turn off D2 Lamp success!\n");

    struct Case {
        const char* what;
        QStringList args;
        const char* error;
    } cases[] = {
        {"wavelength below the range", {"goto", "150"}, "outside the instrument's range"},
        {"not a number", {"goto", "5e2"}, "usage"},
        {"equal wavelengths", {"cellcorr", "--cells", "2", "--waves", "550,550.04"}, "Error,Same Wavelength!"},
        {"eight wavelengths", {"cellcorr", "--cells", "2", "--waves", "400,410,420,430,440,450,460,470"}, "Not Valid!"},
        {"zero without cells", {"zero", "--waves", "500"}, "usage"},
        {"lamp without a state", {"lamp"}, "usage"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Home and port are put in front, so the cases differ only in their command words.
        r = RunCli(QStringList{"--home", home, "--port", "sim"} + c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(c.error)) << r.err.toStdString();
    }
}
