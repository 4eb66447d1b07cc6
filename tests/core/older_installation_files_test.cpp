// Settings.ini and the instrument profiles as older installations wrote them:
// in the Chinese code page GB18030 with Windows line endings. Their texts read
// correctly, survive every save, and the file stays readable by the older
// program: same encoding, same line endings, untouched lines byte for byte.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "instrument/cell_emn_settings.h"
#include "instrument/instrument_profile.h"
#include "modes/kinetics/kinetics_settings.h"
#include "modes/mode_settings.h"
#include "modes/photometric/photometric_settings.h"
#include "modes/spectrum/spectrum_settings.h"
#include "records/ini_file.h"
#include "records/print_param.h"
#include "records/sys_settings.h"
#include "support/cli_runner.h"

using namespace absorbix;
using absorbix::test::RunCli;

namespace {

// The texts with their bytes in GB18030 and in UTF-8, as the code pages'
// published tables give them.
struct Text {
    const char* utf8;
    const char* gb18030;
};
const Text kKinetics = {"\xe5\x8a\xa8\xe5\x8a\x9b\xe5\xad\xa6\xe6\xa0\xb7\xe5\x93\x81",  // 动力学样品
                        "\xb6\xaf\xc1\xa6\xd1\xa7\xd1\xf9\xc6\xb7"};
const Text kSpectrum = {"\xe5\x85\x89\xe8\xb0\xb1\xe6\xa0\xb7\xe5\x93\x81",  // 光谱样品
                        "\xb9\xe2\xc6\xd7\xd1\xf9\xc6\xb7"};
const Text kLab = {"\xe5\xae\x9e\xe9\xaa\x8c\xe5\xae\xa4", "\xca\xb5\xd1\xe9\xca\xd2"};  // 实验室
const Text kOperator = {"\xe5\xbc\xa0\xe4\xb8\x89", "\xd5\xc5\xc8\xfd"};               // 张三
// 山廬: the second character's trail byte is ']', at the end of the line.
const Text kRemarks = {"\xe5\xb1\xb1\xe5\xbb\xac", "\xc9\xbd\x8f\x5d"};
const Text kTitle = {"\xe5\x85\x89\xe5\xba\xa6", "\xb9\xe2\xb6\xc8"};             // 光度
const Text kAbsorbance = {"\xe5\x90\xb8\xe5\x85\x89\xe5\xba\xa6", "\xce\xfc\xb9\xe2\xb6\xc8"};  // 吸光度
const Text kModel = {"\xe7\xb4\xab\xe5\xa4\x96\xe5\x8f\xaf\xe8\xa7\x81\xe5\x88\x86\xe5\x85\x89\xe5\x85\x89\xe5\xba\xa6"
                     "\xe8\xae\xa1",  // 紫外可见分光光度计
                     "\xd7\xcf\xcd\xe2\xbf\xc9\xbc\xfb\xb7\xd6\xb9\xe2\xb9\xe2\xb6\xc8\xbc\xc6"};

QString U(const Text& t) { return QString::fromUtf8(t.utf8); }
QByteArray G(const Text& t) { return QByteArray(t.gb18030); }

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QList<QByteArray> Lines(const QByteArray& bytes) { return bytes.split('\n'); }

// Every line of `before` except `changed` is in `after`, byte for byte
// (line end included), in the same order.
void ExpectUntouchedLinesKept(const QByteArray& before, const QByteArray& after, const QList<QByteArray>& changed) {
    const QList<QByteArray> out = Lines(after);
    qsizetype at = 0;
    for (const QByteArray& line : Lines(before)) {
        if (line.isEmpty() || line == "\r" || changed.contains(line)) continue;
        while (at < out.size() && out[at] != line) ++at;
        EXPECT_LT(at, out.size()) << "line lost or moved: " << line.toStdString();
        if (at == out.size()) return;
    }
}

bool EveryLineEndIsCrLf(const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) return false;
    return bytes.contains("\r\n");
}

// A Settings.ini of an older installation: Chinese texts in sections the
// store owns and in those the main window owns.
QByteArray OlderSettings() {
    return QByteArray("[Settings]\r\nCOM=1\r\nPort=sim\r\n"
                      "[Instrument]\r\nCount=1\r\nInstrument0SN=12345678\r\nInstrument0TypeID=40\r\n"
                      "[PrintEdit]\r\nPageHead=") +
           G(kLab) + "\r\nOperator=" + G(kOperator) + "\r\nRemarks=" + G(kRemarks) +
           "\r\n[Basic]\r\nHaveSpectrumParam=1\r\nHaveKineticsParam=1\r\nHavePhotometricParam=1\r\n"
           "[SpectrumParam]\r\nResultDecimal=3\r\nSpecFileName=Data\\" +
           G(kSpectrum) + ".std\r\n[KineticsParam]\r\nKinetFileName=Data\\" + G(kKinetics) +
           ".knd\r\n[PhotometricParam]\r\nFormulaCount=1\r\nFormula0Title=" + G(kTitle) +
           "\r\nFormula0Content=A/B\r\n";
}

void ExpectOlderTexts(const QString& home) {
    TSysSettings s(home);
    RegisterModeSettings(s);
    s.Load();
    EXPECT_EQ(KineticsSettings(s).Get().KinetFileName, QStringLiteral("Data\\") + U(kKinetics) + QStringLiteral(".knd"));
    const TPhotometricParam photometric = PhotometricSettings(s).Get();
    ASSERT_EQ(photometric.Formulas.size(), 1u);
    EXPECT_EQ(photometric.Formulas[0].Title, U(kTitle));
    IniFile ini;
    ASSERT_TRUE(ini.load(QDir(home).filePath(QStringLiteral("Settings.ini"))));
    const TPrintParam print = ReadPrintParam(ini);
    EXPECT_EQ(print.PageHead, U(kLab));
    EXPECT_EQ(print.Operator, U(kOperator));
    EXPECT_EQ(print.Remarks, U(kRemarks));
}

class OlderInstallationFilesTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString settingsFile() const { return dir.filePath(QStringLiteral("Settings.ini")); }
};

TEST_F(OlderInstallationFilesTest, Gb18030SettingsKeepTheirTextsThroughTheStoreAndTheShutDown) {
    const QByteArray before = OlderSettings();
    WriteBytes(settingsFile(), before);
    {
        SCOPED_TRACE("as read");
        ExpectOlderTexts(dir.path());
    }
    // A new spectrum file name, then what the main window writes at
    // shut-down after the store's save.
    TSysSettings s(dir.path());
    RegisterModeSettings(s);
    s.Load();
    TSpectrumExamParam spectrum = SpectrumSettings(s).Get();
    EXPECT_EQ(spectrum.SpecFileName, QStringLiteral("Data\\") + U(kSpectrum) + QStringLiteral(".std"));
    spectrum.SpecFileName = QStringLiteral("Data\\") + U(kAbsorbance) + QStringLiteral(".std");
    SpectrumSettings(s).Set(spectrum);
    ASSERT_TRUE(s.Save());
    IniFile main;
    ASSERT_TRUE(main.load(settingsFile()));
    WritePrintParam(main, ReadPrintParam(main));
    main.writeBool("CellEmnParam", "FCellEmnONOFF", false);
    ASSERT_TRUE(main.save(settingsFile()));

    const QByteArray after = ReadBytes(settingsFile());
    const QByteArray oldName = QByteArray("SpecFileName=Data\\") + G(kSpectrum) + ".std\r";
    ExpectUntouchedLinesKept(before, after, {oldName});
    EXPECT_TRUE(after.contains(QByteArray("\r\nSpecFileName=Data\\") + G(kAbsorbance) + ".std\r\n"));
    EXPECT_TRUE(EveryLineEndIsCrLf(after));
    EXPECT_FALSE(after.contains(G(kSpectrum)));
    {
        SCOPED_TRACE("read again");
        ExpectOlderTexts(dir.path());
    }
    TSysSettings again(dir.path());
    RegisterModeSettings(again);
    again.Load();
    EXPECT_EQ(SpectrumSettings(again).Get().SpecFileName, spectrum.SpecFileName);
    EXPECT_EQ(SpectrumSettings(again).Get().ResultDecimal, 3);
}

TEST_F(OlderInstallationFilesTest, SaveWritesInTheEncodingTheFileWasReadIn) {
    // The same name saved into files of every kind: the new line's bytes
    // and the untouched line that must keep its own.
    const QByteArray gbLine = QByteArray("SpecFileName=") + G(kAbsorbance);
    const QByteArray utf8Line = QByteArray("SpecFileName=") + kAbsorbance.utf8;
    struct Case {
        const char* what;
        bool exists;
        QByteArray file;
        QByteArray keptLine;  // a line no write touches
        QByteArray newLine;   // the written name, line end included
    } cases[] = {
        {"GB18030, Windows line ends", true, QByteArray("[PrintEdit]\r\nOperator=") + G(kOperator) + "\r\n",
         QByteArray("Operator=") + G(kOperator) + "\r\n", gbLine + "\r\n"},
        {"UTF-8 with Chinese texts", true, QByteArray("[PrintEdit]\nOperator=") + kOperator.utf8 + "\n",
         QByteArray("Operator=") + kOperator.utf8 + "\n", utf8Line + "\n"},
        {"UTF-8 with a byte-order mark", true, QByteArray("\xef\xbb\xbf[PrintEdit]\nOperator=") + kOperator.utf8 + "\n",
         QByteArray("Operator=") + kOperator.utf8 + "\n", utf8Line + "\n"},
        // Nothing tells plain ASCII from an older file: UTF-8.
        {"plain ASCII", true, "[PrintEdit]\r\nOperator=Li\r\n", "Operator=Li\r\n", utf8Line + "\r\n"},
        {"a new file", false, {}, {}, utf8Line + "\n"},
        // Bytes valid in neither encoding are kept as they are.
        {"neither encoding", true, "[PrintEdit]\nOperator=\xff\xfe\x80\n", "Operator=\xff\xfe\x80\n", utf8Line + "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(settingsFile());
        if (c.exists) WriteBytes(settingsFile(), c.file);
        TSysSettings s(dir.path());
        RegisterModeSettings(s);
        s.Load();
        TSpectrumExamParam p = SpectrumSettings(s).Get();
        p.SpecFileName = U(kAbsorbance);
        SpectrumSettings(s).Set(p);
        ASSERT_TRUE(s.Save());
        const QByteArray after = ReadBytes(settingsFile());
        EXPECT_TRUE(after.contains(c.newLine)) << after.toStdString();
        if (!c.keptLine.isEmpty()) {
            EXPECT_TRUE(after.contains(c.keptLine)) << after.toStdString();
        }
        EXPECT_FALSE(after.startsWith("\xef\xbb\xbf"));

        s.Load();
        EXPECT_EQ(SpectrumSettings(s).Get().SpecFileName, U(kAbsorbance));
    }
}

TEST_F(OlderInstallationFilesTest, Gb18030ProfileKeepsItsModelNameWhenTheHolderSizeIsWritten) {
    const QString profiles = dir.filePath(QStringLiteral("Instrument Settings"));
    ASSERT_TRUE(QDir().mkpath(profiles));
    const QByteArray before = QByteArray("[General]\r\nTypeID=70\r\nName=") + G(kModel) +
                              "\r\n[Cell]\r\nAutoCell=1\r\nCellCount=6\r\n[WaveRange]\r\nMin=190\r\nMax=1100\r\n";
    WriteBytes(profiles + QStringLiteral("/UVDevice.ini"), before);

    TProfileList list;
    ASSERT_TRUE(LoadProfiles(dir.path(), list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->Name, U(kModel));
    EXPECT_EQ(FindProfileByName(U(kModel), list), list[0]);
    EXPECT_EQ(ReadDeviceCellCount(profiles), 6);

    // What the system settings dialog does with a new holder size.
    QString error;
    ASSERT_TRUE(WriteDeviceCellCount(profiles, 8, &error)) << error.toStdString();
    const QByteArray after = ReadBytes(profiles + QStringLiteral("/UVDevice.ini"));
    ExpectUntouchedLinesKept(before, after, {"CellCount=6\r"});
    EXPECT_TRUE(after.contains("\r\nCellCount=8\r\n"));
    EXPECT_TRUE(EveryLineEndIsCrLf(after));

    ASSERT_TRUE(LoadProfiles(dir.path(), list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->Name, U(kModel));
    EXPECT_EQ(list[0]->CellCount, 8);
    EXPECT_EQ(list[0]->WaveMin, 190);
    EXPECT_EQ(ReadDeviceCellCount(profiles), 8);
}

// The case that was reported: a scan from the command line saves the store,
// and the kinetics file name of the older installation must survive it.
TEST_F(OlderInstallationFilesTest, ScanFromTheCommandLineKeepsTheOlderTexts) {
    const QString home = dir.filePath(QStringLiteral("home"));
    // The first use lays out a new program folder with the model profiles.
    RunCli({"--home", home, "peaks", home + "/none.std"});
    const QByteArray before = OlderSettings();
    WriteBytes(home + QStringLiteral("/Settings.ini"), before);

    const auto r = RunCli({"--home", home, "--port", "sim", "scan", "--from", "500", "--to", "502", "--step", "1",
                           "--out", dir.filePath(QStringLiteral("short.std")), "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const QByteArray after = ReadBytes(home + QStringLiteral("/Settings.ini"));
    EXPECT_TRUE(after.contains(QByteArray("\r\nKinetFileName=Data\\") + G(kKinetics) + ".knd\r\n"));
    EXPECT_TRUE(after.contains(QByteArray("\r\nOperator=") + G(kOperator) + "\r\n"));
    EXPECT_FALSE(after.contains("\xef\xbf\xbd"));  // no replacement character
    EXPECT_TRUE(EveryLineEndIsCrLf(after));
    ExpectOlderTexts(home);
}

}  // namespace
