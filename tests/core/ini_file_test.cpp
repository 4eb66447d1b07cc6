#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "records/ini_file.h"

using namespace absorbix;

// A section line that is never closed with "]" is read as the section it
// names; its keys stay in it, and saving twice writes the same bytes (the
// parser used to swallow the next line into the section's name and grow
// the file by a line at every save).
TEST(IniFileTest, UnclosedSectionLineKeepsItsKeysAndSavesStably) {
    const struct {
        const char* what;
        const char* text;
        const char* section;
    } cases[] = {
        {"LF", "[A]\na=1\n[B\nx=1\n", "B"},
        {"CRLF", "[A]\r\na=1\r\n[B\r\nx=1\r\n", "B"},
        {"blank before the bracket", "[A]\na=1\n  [Cell\nx=1\n", "Cell"},
        {"lone CR", "[A]\ra=1\r[B\rx=1\r", "B"},
        {"lone CR inside a line", "[A]\na=1\n[B\r%x]\nx=1\n", "B"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath("s.ini");
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.text);
        }
        IniFile ini;
        ASSERT_TRUE(ini.load(path));
        EXPECT_EQ(ini.readInt(c.section, "x", -1), 1);
        EXPECT_EQ(ini.readInt("A", "a", -1), 1);
        ASSERT_TRUE(ini.save(path));
        IniFile again;
        ASSERT_TRUE(again.load(path));
        EXPECT_EQ(again.readInt(c.section, "x", -1), 1);
        const std::string first = again.text();
        ASSERT_TRUE(again.save(path));
        IniFile third;
        ASSERT_TRUE(third.load(path));
        EXPECT_EQ(third.text(), first);
        EXPECT_EQ(third.sections().size(), 2u);
    }
}

// A GB18030 file whose last character was cut off (the file ends in a lead
// byte) is read as GB18030. A save writes a line end after the last line,
// so the cut must not stay a bare lead byte: the next load would find the
// file valid in neither encoding, take it for UTF-8 and turn every Chinese
// text into replacement marks at the save after. The cut reads, and is
// saved, as one replacement character; saving twice writes the same bytes.
TEST(IniFileTest, Gb18030FileCutMidCharacterKeepsItsTextsThroughTwoSaves) {
    // "C:\数据\光谱.std" and "光" in GB18030, then the lead byte of "谱" alone.
    const QByteArray name("C:\\\xca\xfd\xbe\xdd\\\xb9\xe2\xc6\xd7.std");
    const QString nameText = QStringLiteral("C:\\数据\\光谱.std");
    const QByteArray file = "[SpectrumParam]\r\nSpecFileName=" + name + "\r\nRemark=\xb9\xe2\xc6";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("Settings.ini");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    IniFile ini;
    ASSERT_TRUE(ini.load(path));
    EXPECT_EQ(ini.readString("SpectrumParam", "SpecFileName"), nameText);
    EXPECT_EQ(ini.readString("SpectrumParam", "Remark"), QStringLiteral("光\uFFFD"));
    ini.writeString("SpectrumParam", "SpecFileName", nameText);
    ASSERT_TRUE(ini.save(path));
    IniFile again;
    ASSERT_TRUE(again.load(path));
    EXPECT_EQ(again.readString("SpectrumParam", "SpecFileName"), nameText);
    EXPECT_EQ(again.readString("SpectrumParam", "Remark"), QStringLiteral("光\uFFFD"));
    again.writeString("SpectrumParam", "SpecFileName", nameText);
    const std::string first = again.text();
    ASSERT_TRUE(again.save(path));
    IniFile third;
    ASSERT_TRUE(third.load(path));
    EXPECT_EQ(third.text(), first);
    // Still the older program's encoding.
    EXPECT_NE(first.find(name.toStdString()), std::string::npos);
}

// A section line without a name and without keys ("[]", or a lone "[")
// holds nothing: saving twice writes the same bytes, with no blank lines
// left where it stood.
TEST(IniFileTest, EmptySectionLineWithoutKeysSavesStably) {
    for (const char* text : {"[\n[A]\na=1\n", "[]\n[A]\na=1\n", "[A]\na=1\n[\n", "[\n====="}) {
        SCOPED_TRACE(text);
        IniFile ini;
        ini.loadText(text);
        const std::string first = ini.text();
        IniFile again;
        again.loadText(first);
        EXPECT_EQ(again.text(), first);
        EXPECT_EQ(first.find("\n\n\n"), std::string::npos);
    }
}
