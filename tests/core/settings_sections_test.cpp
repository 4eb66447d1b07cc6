// Settings sections owned by the modes: a section reaches the file only
// through its registration, and a file holding every section round-trips
// byte for byte.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "modes/dnaprot/dnaprot_settings.h"
#include "modes/kinetics/kinetics_settings.h"
#include "modes/mode_settings.h"
#include "modes/pesticide/pesticide_settings.h"
#include "modes/photometric/photometric_settings.h"
#include "modes/quant/quant_settings.h"
#include "modes/spectrum/spectrum_settings.h"
#include "records/ini_file.h"
#include "instrument/cell_emn_settings.h"
#include "records/sys_settings.h"

using namespace absorbix;

namespace {

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class SettingsSectionsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString ini() const { return dir.filePath(QStringLiteral("Settings.ini")); }
};

TEST_F(SettingsSectionsTest, ModeSectionIsReadAndWrittenThroughItsRegistration) {
    WriteBytes(ini(), "[Basic]\nHaveSpectrumParam=1\n[SpectrumParam]\nWaveMin=1900\nSampleCellCount=2\n"
                      "SampleCell1=3\nSampleCell2=5\n");
    TSysSettings bare(dir.path());
    bare.Load();
    // Without registration the store has no spectrum section at all.
    EXPECT_THROW(SpectrumSettings(bare), std::logic_error);
    ASSERT_TRUE(bare.Save());
    EXPECT_TRUE(ReadBytes(ini()).contains("WaveMin=1900"));  // kept as another section

    TSysSettings s(dir.path());
    ASSERT_TRUE(RegisterSpectrumSettings(s));
    EXPECT_FALSE(RegisterSpectrumSettings(s));  // one section per name
    s.Load();
    EXPECT_TRUE(SpectrumSettings(s).Have());
    TSpectrumExamParam p = SpectrumSettings(s).Get();
    EXPECT_EQ(p.WaveMin, 1900);
    EXPECT_EQ(p.WaveMax, 200);  // the file default
    EXPECT_EQ(p.SampleCells, (std::vector<int32_t>{3, 5}));
    EXPECT_EQ(p.SampleCell, 3);
    EXPECT_THROW(QuantSettings(s), std::logic_error);

    p.WaveMax = 9000;
    SpectrumSettings(s).Set(p);
    ASSERT_TRUE(s.Save());
    IniFile raw;
    ASSERT_TRUE(raw.load(ini()));
    EXPECT_EQ(raw.readInt("SpectrumParam", "WaveMax", 0), 9000);
    EXPECT_TRUE(raw.readBool("Basic", "HaveSpectrumParam", false));
    EXPECT_FALSE(raw.hasKey("Basic", "HaveQuantParam"));

    // A section registered after the store was loaded is read at once.
    ASSERT_TRUE(RegisterQuantSettings(s));
    EXPECT_FALSE(QuantSettings(s).Have());
    EXPECT_EQ(QuantSettings(s).Get().ResultDecimal, 3);
    EXPECT_EQ(QuantSettings(s).Get().CalcTarget, 1);
}

// The fixture holds every section of the store and the main window's own
// sections with non-default values, as a loaded store writes them (so
// "CalcTarget=1": a read always sets it). Its first sections are these.
const char kFullFile[] =
    "[Settings]\n"
    "COM=3\n"
    "Port=sim\n"
    "\n\n"
    "[Instrument]\n"
    "Count=1\n"
    "Instrument0SN=1234\n"
    "Instrument0TypeID=11\n"
    "\n\n"
    "[PrintEdit]\n"
    "PageHead=Lab 4\n"
    "\n\n"
    "[Language]\n"
    "LanguageType=1\n"
    "\n\n";

TEST_F(SettingsSectionsTest, FileWithEverySectionRoundTripsByteForByte) {
    const QString fixture = QStringLiteral(ABSORBIX_TEST_DATA_DIR "/settings/all_sections.ini");
    const QByteArray expected = ReadBytes(fixture);
    ASSERT_FALSE(expected.isEmpty()) << fixture.toStdString();
    ASSERT_TRUE(expected.startsWith(kFullFile));

    WriteBytes(ini(), expected);
    {
        TSysSettings s(dir.path());
        RegisterModeSettings(s);
        s.Load();
        ASSERT_TRUE(s.Save());
    }
    EXPECT_EQ(ReadBytes(ini()), expected);

    // Built afresh from the main window's sections, the same records give
    // the same bytes.
    WriteBytes(ini(), kFullFile);
    TSysSettings from(dir.path());
    RegisterModeSettings(from);
    {
        QTemporaryDir other;
        QFile::copy(fixture, other.filePath(QStringLiteral("Settings.ini")));
        TSysSettings loaded(other.path());
        RegisterModeSettings(loaded);
        loaded.Load();
        QStringList colors;
        loaded.ReadChannelColors(colors);
        SpectrumSettings(from).Set(SpectrumSettings(loaded).Get());
        KineticsSettings(from).Set(KineticsSettings(loaded).Get());
        PhotometricSettings(from).Set(PhotometricSettings(loaded).Get());
        QuantSettings(from).Set(QuantSettings(loaded).Get());
        DNAProtSettings(from).Set(DNAProtSettings(loaded).Get());
        PesticideSettings(from).Set(PesticideSettings(loaded).Get());
        TCellEmnParam ce;
        CellEmnSettings(loaded).GetInto(ce);
        CellEmnSettings(from).Set(ce);
        ASSERT_TRUE(from.WriteChannelColors(colors));
    }
    ASSERT_TRUE(from.Save());
    EXPECT_EQ(ReadBytes(ini()), expected);
}

}  // namespace
