// Settings store on Settings.ini: defaults of a fresh installation, round
// trips of every record, the habits of the file format and odd files.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "records/ini_file.h"
#include "modes/dnaprot/dnaprot_settings.h"
#include "modes/kinetics/kinetics_settings.h"
#include "modes/mode_settings.h"
#include "modes/pesticide/pesticide_settings.h"
#include "modes/photometric/photometric_settings.h"
#include "modes/quant/quant_settings.h"
#include "modes/spectrum/spectrum_settings.h"
#include "instrument/cell_emn_settings.h"
#include "records/sys_settings.h"

using namespace absorbix;

namespace {

// Returns an empty string when the file cannot be opened (missing, or a folder in its place), so
// callers compare against empty text instead of failing; the bytes are read as UTF-8.
QString ReadText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Truncate drops whatever an earlier write left, so the file holds exactly the given text;
// ASSERT_TRUE here returns from this helper only, not from the calling test.
void WriteText(const QString& path, const char* text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// Each test gets its own temporary folder, removed with the fixture, and the store's file is
// Settings.ini directly inside it.
class SysSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString ini() const { return dir.filePath(QStringLiteral("Settings.ini")); }
};

// Building the store creates a Temp subfolder, and loading with no file leaves every record
// unflagged while Get still hands out the store's defaults.
TEST_F(SysSettingsTest, FreshInstallationGivesFileDefaultsAndFirstSaveWritesCompleteFile) {
    TSysSettings s(dir.path());
    RegisterModeSettings(s);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Temp"))).isDir());
    EXPECT_EQ(s.IniPath(), ini());
    s.Load();
    for (bool have : {SpectrumSettings(s).Have(), KineticsSettings(s).Have(), PhotometricSettings(s).Have(), QuantSettings(s).Have(),
                      DNAProtSettings(s).Have(), PesticideSettings(s).Have(), CellEmnSettings(s).Have()})
        EXPECT_FALSE(have);

    const TSpectrumExamParam sp = SpectrumSettings(s).Get();
    EXPECT_EQ(sp.ResultDecimal, 2);
    EXPECT_EQ(sp.WaveMin, 200);
    EXPECT_EQ(sp.WaveMax, 200);
    EXPECT_FLOAT_EQ(sp.ResultMin, 0.01f);
    EXPECT_EQ(sp.Stepping, 1);
    EXPECT_EQ(sp.TestReferTimes, 0);
    EXPECT_EQ(sp.SampleCells, std::vector<int32_t>{1});
    EXPECT_EQ(sp.SaveMode, 0);
    EXPECT_EQ(sp.ReapeatTimes, 1);
    EXPECT_TRUE(sp.SpecFileName.isEmpty());
    const TKineticsExamParam kp = KineticsSettings(s).Get();
    EXPECT_EQ(kp.WaveLength, 550);
    EXPECT_EQ(kp.TimeCount, 60);
    EXPECT_DOUBLE_EQ(kp.ResultMax, 0.1);
    EXPECT_EQ(kp.SampleCell, 1);
    const TPhotometricParam pp = PhotometricSettings(s).Get();
    EXPECT_TRUE(pp.Waves.empty());
    EXPECT_TRUE(pp.Formulas.empty());
    EXPECT_TRUE(pp.DoAverage);
    EXPECT_EQ(pp.FirstSampleCell, 1);
    const TQuantParam qp = QuantSettings(s).Get();
    EXPECT_EQ(qp.ResultDecimal, 3);
    EXPECT_EQ(qp.CalcTarget, 1);
    EXPECT_EQ(qp.ConcUnit, 0);
    EXPECT_TRUE(qp.AbsFormulaList.empty());
    EXPECT_TRUE(qp.ConcFormulas.empty());
    EXPECT_TRUE(qp.MethodName.isEmpty());
    EXPECT_EQ(qp.StandardCells, std::vector<int32_t>{1});
    const TDNAProtParam dp = DNAProtSettings(s).Get();
    EXPECT_EQ(dp.WLCoef, 0.0f);
    EXPECT_TRUE(dp.Formulas.empty());
    const TPesticideParam pe = PesticideSettings(s).Get();
    // Tenths of a nanometre: a missing key is 410.0 nm, not 41.0 nm.
    EXPECT_EQ(pe.Wavelength, 4100);
    EXPECT_TRUE(pe.DoAverage);
    TCellEmnParam ce;
    CellEmnSettings(s).GetInto(ce);
    EXPECT_TRUE(ce.Waves.empty());
    EXPECT_EQ(ce.Cells, std::vector<int32_t>{1});
    EXPECT_FALSE(ce.FCellEmnONOFF);

    // The first accepted DNA/protein dialog.
    TDNAProtParam d;
    d.Formulas = {{QStringLiteral("A/B")}, {QStringLiteral("49.1*B-3.48*A")}};
    DNAProtSettings(s).Set(d);
    // The first save writes every registered section, including records never set (spectrum
    // flagged 0, cell and pesticide sections present), not only the DNA/protein record that was
    // set.
    ASSERT_TRUE(s.Save());
    const QString text = ReadText(ini());
    for (const char* line : {"HaveDNAProtParam=1", "HaveSpectrumParam=0", "FormulaCount=2", "Formula0Content=A/B",
                             "Formula1Content=49.1*B-3.48*A", "WlCoef=1", "[CellEmnParam]", "[PesticideParam]"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(line))) << line;
    // The file is written as UTF-8 without a leading byte-order mark.
    EXPECT_FALSE(text.startsWith(QChar(0xFEFF)));
}

TEST_F(SysSettingsTest, EveryRecordReadsBackAsWritten) {
    TSpectrumExamParam sp;
    sp.ResultType = 3;
    sp.ResultDecimal = 5;
    sp.ScanSpeed = 2;
    sp.WaveMin = 1900;
    sp.WaveMax = 11000;
    sp.ResultMin = -0.123f;
    sp.ResultMax = 2.5;
    sp.Stepping = 5;
    sp.TestReferTimes = 3;
    sp.ReferCellNo = 9;
    sp.SampleCells = {2, 4, 6};
    sp.SampleCell = 2;
    sp.ScanMode = 2;
    sp.SaveMode = 1;
    // A non-ASCII path shows that the saved text reads back with its characters intact.
    sp.SpecFileName = QString::fromUtf8("/data/光谱 1.std");
    sp.ReapeatTimes = 7;
    sp.TimeInterval = 30;
    sp.Overlay = true;

    TKineticsExamParam kp;
    kp.ResultType = 2;
    kp.WaveLength = 3400;
    kp.TimeInternal = 5;
    kp.TimeCount = 86400;
    kp.ResultMin = 0.1f;
    // A value with no short decimal form: the text written must read back to a value the record's
    // comparison accepts.
    kp.ResultMax = 1.0 / 3.0;
    kp.SampleCells = {3};
    kp.SampleCell = 3;
    kp.KinetFileName = QStringLiteral("k.knd");
    kp.Overlay = true;

    TPhotometricParam pp;
    pp.Waves = {4050, 5460};
    pp.Formulas = {{QStringLiteral("Diff"), QStringLiteral("A-B")}, {QStringLiteral("Ratio"), QStringLiteral("A/B")}};
    pp.ReferScanRepeat = true;
    pp.SampleCells = {5, 1};
    pp.FirstSampleCell = 5;
    pp.PhotFileName = QStringLiteral("p.pmd");
    pp.DoAverage = false;

    // MethodName, ConcFormulas, CalcTarget and CalcWay are set to what a read gives (empty, empty,
    // 1, 0; see the format test below), so the loaded record can equal this one.
    TQuantParam qp;  // the fields the section keeps, and the values a read gives the others
    qp.MethodName.clear();
    qp.ConcFormulas.clear();
    qp.CalcTarget = 1;
    qp.CalcWay = 0;
    qp.ExamMethod = 2;
    qp.ConcUnit = 6;
    qp.Waves = {2600, 2800};
    // Coefficients are kept as texts, an exponent form included.
    qp.KList = {QStringLiteral("0.0123"), QStringLiteral("1.5"), QStringLiteral("-2e-05")};
    qp.PowerCount = 2;
    qp.ZeroInsert = true;
    qp.StandardCells = {1, 2};
    qp.UnknownCells = {4, 5, 6};
    qp.FirstCell = 4;
    qp.AbsFormulaList = {{QStringLiteral("A - 0.5 * B")}};
    qp.QuantFileName = QStringLiteral("q.qtd");

    TDNAProtParam dp;
    dp.ExamMethod = 1;
    dp.ConcUnit = 3;
    dp.Waves = {2600, 2800, 3200};
    dp.WlRevise = true;
    dp.WLCoef = 0.85f;
    dp.SampleCells = {2};
    dp.FirstSampleCell = 2;
    dp.DNAFileName = QStringLiteral("d.dpt");

    TPesticideParam pe;
    pe.Wavelength = 4100;
    pe.SampleCells = {1, 2, 3, 4};
    pe.FirstSampleCell = 1;
    pe.PesticideFileName = QStringLiteral("x.ptd");
    pe.DoAverage = false;

    TCellEmnParam ce;
    ce.Waves = {5500, 6500};
    ce.Cells = {8, 1, 2, 3};
    ce.FCellEmnONOFF = true;

    {
        TSysSettings s(dir.path());
        RegisterModeSettings(s);
        SpectrumSettings(s).Set(sp);
        KineticsSettings(s).Set(kp);
        PhotometricSettings(s).Set(pp);
        QuantSettings(s).Set(qp);
        DNAProtSettings(s).Set(dp);
        PesticideSettings(s).Set(pe);
        CellEmnSettings(s).Set(ce);
        ASSERT_TRUE(s.Save());
    }
    TSysSettings s(dir.path());
    RegisterModeSettings(s);
    s.Load();
    EXPECT_TRUE(SpectrumSettings(s).Have() && KineticsSettings(s).Have() && PhotometricSettings(s).Have() && QuantSettings(s).Have() &&
                DNAProtSettings(s).Have() && PesticideSettings(s).Have() && CellEmnSettings(s).Have());
    EXPECT_EQ(SpectrumSettings(s).Get(), sp);
    EXPECT_EQ(KineticsSettings(s).Get(), kp);
    EXPECT_EQ(PhotometricSettings(s).Get(), pp);
    EXPECT_EQ(QuantSettings(s).Get(), qp);
    EXPECT_EQ(DNAProtSettings(s).Get(), dp);
    EXPECT_EQ(PesticideSettings(s).Get(), pe);
    TCellEmnParam back;
    // RefPos is preset to 9 to show that GetInto leaves fields outside the store untouched.
    back.RefPos = 9;  // not part of what the store keeps
    CellEmnSettings(s).GetInto(back);
    EXPECT_EQ(back.Waves, ce.Waves);
    EXPECT_EQ(back.Cells, ce.Cells);
    EXPECT_TRUE(back.FCellEmnONOFF);
    EXPECT_EQ(back.RefPos, 9);

    // A second save of the loaded store writes the same text.
    const QString first = ReadText(ini());
    ASSERT_TRUE(s.Save());
    EXPECT_EQ(ReadText(ini()), first);
}

TEST_F(SysSettingsTest, FileFormatHabitsAreKept) {
    TSysSettings s(dir.path());
    RegisterModeSettings(s);
    TQuantParam q;
    q.AbsFormulaList = {{QStringLiteral("A")}, {QStringLiteral("A - B")}};
    q.CalcTarget = 0;
    q.CalcWay = 2;
    q.MethodName = QStringLiteral("Mine");
    QuantSettings(s).Set(q);
    ASSERT_TRUE(s.Save());
    const QString text = ReadText(ini());
    // The list is written as a count and a single AbsFormulaList key, so on reading both entries
    // come back as the last formula written, "A - B".
    EXPECT_TRUE(text.contains(QStringLiteral("AbsFormulaListCount=2")));
    EXPECT_EQ(text.count(QStringLiteral("AbsFormulaList=")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("CalcWay=2")));

    s.Load();
    const TQuantParam back = QuantSettings(s).Get();
    ASSERT_EQ(back.AbsFormulaList.size(), 2u);
    EXPECT_EQ(back.AbsFormulaList[0].Content, QStringLiteral("A - B"));
    EXPECT_EQ(back.AbsFormulaList[1].Content, QStringLiteral("A - B"));
    // CalcTarget, CalcWay, MethodName and ConcFormulas come back as 1, 0, empty and empty whatever
    // was set before the save.
    EXPECT_EQ(back.CalcTarget, 1);
    EXPECT_EQ(back.CalcWay, 0);
    EXPECT_TRUE(back.MethodName.isEmpty());
    EXPECT_TRUE(back.ConcFormulas.empty());

    // The background coefficient under any spelling of its key; a save
    // updates that same entry.
    for (const char* spelling : {"WLCoef", "wlcoef", "WlCoef", "WLCOEF"}) {
        const QByteArray file = QByteArray("[DNAProtParam]\n") + spelling + "=0.75\n";
        WriteText(ini(), file.constData());
        s.Load();
        EXPECT_FLOAT_EQ(DNAProtSettings(s).Get().WLCoef, 0.75f) << spelling;
        ASSERT_TRUE(s.Save());
        // Counting "coef=" without regard to case shows the save rewrote that one entry and added
        // no second key beside it.
        EXPECT_EQ(ReadText(ini()).count(QStringLiteral("coef="), Qt::CaseInsensitive), 1) << spelling;
    }
}

TEST_F(SysSettingsTest, OtherSectionsSurviveAndCorrectionSwitchEndsOffAfterShutDown) {
    // Sections the store does not own, which a save must carry through unchanged.
    WriteText(ini(), "[Instrument]\nCount=1\nSN0=12345678\n[Settings]\nCOM=3\n[PrintEdit]\nPageHead=Lab 4\n"
                     "[Language]\nLanguageType=1\n");
    TSysSettings s(dir.path());
    RegisterModeSettings(s);
    s.Load();
    TCellEmnParam ce;
    ce.FCellEmnONOFF = true;
    CellEmnSettings(s).Set(ce);
    ASSERT_TRUE(s.Save());
    // What the main window does after the store's save at shut-down.
    IniFile main;
    ASSERT_TRUE(main.load(ini()));
    EXPECT_EQ(main.readInt("Instrument", "SN0", 0), 12345678);
    EXPECT_EQ(main.readInt("Settings", "COM", 0), 3);
    EXPECT_EQ(main.readString("PrintEdit", "PageHead"), QStringLiteral("Lab 4"));
    EXPECT_EQ(main.readInt("Language", "LanguageType", 0), 1);
    EXPECT_TRUE(main.readBool("CellEmnParam", "FCellEmnONOFF", false));
    // The switch is turned off behind the store's back; the next store must read false while the
    // section still counts as present.
    main.writeBool("CellEmnParam", "FCellEmnONOFF", false);
    ASSERT_TRUE(main.save(ini()));

    TSysSettings next(dir.path());

    RegisterModeSettings(next);
    next.Load();
    TCellEmnParam back;
    CellEmnSettings(next).GetInto(back);
    EXPECT_FALSE(back.FCellEmnONOFF);
    EXPECT_TRUE(CellEmnSettings(next).Have());
}

TEST_F(SysSettingsTest, ChannelColours) {
    TSysSettings s(dir.path());
    RegisterModeSettings(s);
    // The stale entry shows that reading clears the list before filling it.
    QStringList colors{QStringLiteral("stale")};
    s.ReadChannelColors(colors);  // no file at all
    EXPECT_TRUE(colors.isEmpty());

    WriteText(ini(), "[SpectrumParam]\nWaveMin=1900\n");
    s.ReadChannelColors(colors);  // no ChannelCount key
    EXPECT_TRUE(colors.isEmpty());

    // Colours go into the [SpectrumParam] section as C_0, C_1, C_2 beside a count, so the existing
    // WaveMin there survives and the third colour is C_2.
    ASSERT_TRUE(s.WriteChannelColors({QStringLiteral("255"), QStringLiteral("65280"), QStringLiteral("16711680")}));
    s.ReadChannelColors(colors);
    EXPECT_EQ(colors, (QStringList{QStringLiteral("255"), QStringLiteral("65280"), QStringLiteral("16711680")}));
    IniFile raw;
    raw.load(ini());
    EXPECT_EQ(raw.readInt("SpectrumParam", "WaveMin", 0), 1900);
    EXPECT_EQ(raw.readString("SpectrumParam", "C_2"), QStringLiteral("16711680"));

    // The store's own save keeps the colours that share its section.
    s.Load();
    ASSERT_TRUE(s.Save());
    s.ReadChannelColors(colors);
    EXPECT_EQ(colors.size(), 3);
}

// Unreadable numbers fall back to defaults and counts are capped, so a damaged file cannot make
// the store build huge lists.
TEST_F(SysSettingsTest, OddFilesGiveDefaultsWithoutHugeLists) {
    WriteText(ini(), "[PhotometricParam]\nResultDecimal=abc\nWaveCount=2000000000\nFormulaCount=-5\n"
                     "SampleCellCount=3\nSampleCell2=x\nSampleCell3=0x10\n[SpectrumParam]\nChannelCount=99999999\n"
                     "ResultMax=high\n");
    TSysSettings s(dir.path());
    RegisterModeSettings(s);
    s.Load();
    const TPhotometricParam p = PhotometricSettings(s).Get();
    // "abc" is no number, so the default 2 is used.
    EXPECT_EQ(p.ResultDecimal, 2);
    // WaveCount of 2000000000 is cut to kMaxListCount entries; with no wave keys present, each
    // entry takes a default, e.g. 5030 at index 3.
    EXPECT_EQ(p.Waves.size(), static_cast<size_t>(TSysSettings::kMaxListCount));
    EXPECT_EQ(p.Waves[3], 5030);
    // A negative count gives an empty list.
    EXPECT_TRUE(p.Formulas.empty());
    // Cells are numbered from 1: SampleCell1 is missing and SampleCell2 "x" is no number, so both
    // give 1, while "0x10" is read as hexadecimal 16.
    EXPECT_EQ(p.SampleCells, (std::vector<int32_t>{1, 1, 16}));
    // "high" is no number, so ResultMax keeps its default 0.01.
    EXPECT_DOUBLE_EQ(SpectrumSettings(s).Get().ResultMax, 0.01);
    QStringList colors;
    s.ReadChannelColors(colors);
    // ChannelCount 99999999 is capped the same way, to kMaxListCount colours.
    EXPECT_EQ(colors.size(), TSysSettings::kMaxListCount);
}

TEST_F(SysSettingsTest, UnwritableFileIsReportedQuietly) {
    // A folder where the file should be: nothing can be read or written.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Settings.ini")));
    TSysSettings s(dir.path());
    RegisterModeSettings(s);
    s.Load();
    EXPECT_FALSE(SpectrumSettings(s).Have());
    SpectrumSettings(s).Set(TSpectrumExamParam{});
    // A failed save returns false and leaves an error text, and the folder stays as it was.
    EXPECT_FALSE(s.Save());
    EXPECT_FALSE(s.LastError().isEmpty());
    EXPECT_TRUE(QFileInfo(ini()).isDir());

    // A program folder that does not exist: the bare file name.
    TSysSettings none(dir.filePath(QStringLiteral("missing")));
    RegisterModeSettings(none);
    EXPECT_EQ(none.IniPath(), QStringLiteral("Settings.ini"));
    EXPECT_TRUE(none.ProgramFolder().isEmpty());
}

}  // namespace
