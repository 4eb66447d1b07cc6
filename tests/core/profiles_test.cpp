/*
 * Tests three things: loading profiles from a program folder's "Instrument Settings" folder,
 * reading and writing the instrument list in an ini file, and setting up a new or existing home
 * folder. Profiles are loaded into a list that is searched by TypeID or by exact name. The
 * instrument manager reads its instrument entries against that profile list. The workstation test
 * then checks what load leaves on disk, and which profiles, current instrument and port name it
 * reports.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "instrument/instrument_manager.h"
#include "instrument/instrument_profile.h"
#include "instrument/workstation.h"
#include "records/ini_file.h"

using namespace absorbix;

namespace {

// An ASSERT inside a void helper only returns from the helper, so a failed open records a failure
// while the calling test carries on.
void WriteFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

}  // namespace

TEST(ProfilesTest, DefaultsAndFolderRules) {
    QTemporaryDir home;
    TProfileList list;
    // A folder that does not exist makes LoadProfiles return false.
    EXPECT_FALSE(LoadProfiles(home.filePath("missing"), list));
    // Program folder without "Instrument Settings": empty list, still true.
    EXPECT_TRUE(LoadProfiles(home.path(), list));
    EXPECT_TRUE(list.empty());

    ASSERT_TRUE(QDir(home.path()).mkdir("Instrument Settings"));
    const QString dir = home.filePath("Instrument Settings");
    WriteFile(dir + "/a.ini", "[General]\nTypeID=70\n");
    WriteFile(dir + "/b.ini", "[General]\nTypeID=70\nName=Second\n[Wave]\nWaveType=2\n");
    WriteFile(dir + "/c.ini", "");                                   // empty
    WriteFile(dir + "/d.ini", QByteArray("\x01\x02garbage\xff[[[", 14));  // garbage
    WriteFile(dir + "/notes.txt", "[General]\nTypeID=1\n");          // not a profile
    // Only .ini files count. The empty and the garbled file still give profiles, filled with
    // defaults, and notes.txt is skipped, which leaves four.
    ASSERT_TRUE(LoadProfiles(home.path(), list));
    ASSERT_EQ(list.size(), 4u);

    // a.ini sets only TypeID, so every other field checked here is the loader's default.
    const auto& p = *list[0];
    EXPECT_EQ(p.TypeID, 70);
    EXPECT_EQ(p.Name, "None");
    EXPECT_EQ(p.CellCount, 6);
    EXPECT_EQ(p.WaveType, 0);
    EXPECT_EQ(p.WaveMin, 200);
    EXPECT_EQ(p.WaveMax, 1100);
    EXPECT_DOUBLE_EQ(p.AbsMax, 4.0);
    EXPECT_DOUBLE_EQ(p.TMax, 100.0);
    EXPECT_DOUBLE_EQ(p.EMax, 10.0);
    EXPECT_EQ(list[1]->WaveType, 1);  // WaveType=2 -> double measurement
    EXPECT_EQ(list[2]->TypeID, 10);   // empty file: defaults
    EXPECT_EQ(list[3]->TypeID, 10);   // garbage: defaults

    // The first profile of a TypeID serves all instruments of that type.
    EXPECT_EQ(FindProfileByType(70, list), list[0]);
    EXPECT_EQ(FindProfileByName("Second", list), list[1]);
    // Name lookup is case-sensitive.
    EXPECT_EQ(FindProfileByName("second", list), nullptr);
    EXPECT_EQ(FindProfileByType(11, list), nullptr);
}

TEST(InstrumentManagerTest, ReadWriteAndCurrent) {
    TProfileList profiles;
    auto p11 = std::make_shared<TInstrumentTypeParameter>();
    p11->TypeID = 11;
    profiles.push_back(p11);

    TInstrumentManager m;
    EXPECT_EQ(m.Current(), nullptr);
    EXPECT_EQ(m.CurrentIndex(), -1);

    IniFile ini;
    // Count is 3 and one entry has type 77, for which no profile exists.
    ini.loadText("[Instrument]\nCount=3\nInstrument0SN=1234\nInstrument0TypeID=11\n"
                 "Instrument1SN=99\nInstrument1TypeID=77\nInstrument2SN=5\nInstrument2TypeID=11\n");
    QStringList warnings;
    m.ReadFrom(ini, profiles, &warnings);
    ASSERT_EQ(m.Count(), 2);  // TypeID 77 has no profile: left out
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("77"));
    EXPECT_EQ(m.Current()->SerialNo, 1234);
    // Instruments read from the file start offline, with a link byte of 0.
    EXPECT_EQ(m.Current()->status(), isOffline);
    EXPECT_EQ(m.Current()->LinkByte.load(), 0);
    // Only indices 0 and 1 exist, because the entry of unknown type was left out.
    EXPECT_EQ(m.GetAt(2), nullptr);

    auto extra = std::make_shared<TInstrumentRec>();
    extra->Profile = p11;
    m.Add(extra);
    EXPECT_EQ(m.CurrentIndex(), 0);  // additions never move the current one

    IniFile out;
    m.WriteTo(out);
    EXPECT_EQ(out.readInt("Instrument", "Instrument0SN", 0), 1234);
    EXPECT_EQ(out.readInt("Instrument", "Instrument0TypeID", 0), 11);
    EXPECT_EQ(out.readInt("Instrument", "instrument1sn", 0), 5);  // keys are case-blind
    // The instrument without a profile is not lost: it is written back last.
    EXPECT_EQ(out.readInt("Instrument", "Count", 0), 4);
    EXPECT_EQ(out.readInt("Instrument", "Instrument3SN", 0), 99);
    EXPECT_EQ(out.readInt("Instrument", "Instrument3TypeID", 0), 77);
}

TEST(WorkstationTest, NewHomeIsFilledExistingHomeIsKept) {
    QTemporaryDir tmp;
    const QString home = tmp.filePath("home");
    Workstation ws;
    ASSERT_TRUE(ws.load(home));
    // A new home gets Settings.ini, five subfolders and a current instrument, and its port name is
    // "sim".
    EXPECT_TRUE(QFile::exists(home + "/Settings.ini"));
    for (const char* sub : {"Instrument Settings", "Data", "Report Template", "language", "Temp"})
        EXPECT_TRUE(QDir(home + "/" + sub).exists()) << sub;
    ASSERT_NE(ws.current(), nullptr);
    EXPECT_EQ(ws.portName(), "sim");

    // An existing folder: nothing added or overwritten, missing folders made.
    const QString other = tmp.filePath("other");
    ASSERT_TRUE(QDir().mkpath(other));
    WriteFile(other + "/Settings.ini", "[Settings]\nCOM=3\n");
    Workstation ws2;
    ASSERT_TRUE(ws2.load(other));
    // This Settings.ini has no [Instrument] section and there is no profile folder, so there are
    // no profiles and no current instrument.
    EXPECT_EQ(ws2.current(), nullptr);
    EXPECT_TRUE(ws2.profiles().empty());
    EXPECT_TRUE(QDir(other + "/Temp").exists());
    EXPECT_EQ(ws2.portName(), "/dev/ttyS2");  // COM3 without a Port key
}
