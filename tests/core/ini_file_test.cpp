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
