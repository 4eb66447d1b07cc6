// The main window's rules as tables: what each state enables, what each
// model shows, and which data files belong to which mode.
#include <gtest/gtest.h>

#include "shell/main_state.h"
#include "shell/mode_window_registry.h"

namespace absorbix {
namespace {

// Each row is a state byte, a TypeID and the measure, connect and initialization enables that
// EnablesFor must give for them. State 2, for instance, enables measure for TypeID 192 but not for
// 40, while both get initialization; state 9 must enable nothing.
TEST(MainStateRules, EnableTableByStateAndModel) {
    struct Case {
        uint8_t state;
        int typeId;
        bool measure, connect, init;
    } cases[] = {
        {0, 40, false, false, false},  {1, 40, true, true, false},   {2, 40, false, false, true},
        {2, 192, true, false, true},   {3, 40, true, true, true},    {3, 192, true, true, true},
        {4, 192, false, false, false}, {9, 40, false, false, false},  // unknown state: nothing
    };
    for (const Case& c : cases) {
        const MainEnables e = EnablesFor(c.state, c.typeId);
        // The state is cast to int so that the uint8_t prints as a number rather than as a
        // character.
        SCOPED_TRACE(testing::Message() << "state " << int(c.state) << " type " << c.typeId);
        EXPECT_EQ(e.measure, c.measure);
        EXPECT_EQ(e.connect, c.connect);
        EXPECT_EQ(e.initialization, c.init);
    }
}

// Rows pair a TypeID and WaveMin with the flags VisibilityFor must give, so WaveMin counts too:
// type 70 at 320 loses DNA/protein, D2 lamp, lamp changeover and cell emendation, and type 192
// shows DNA/protein only at 190. TypeID 0 with WaveMin 0 must give the same flags as type 10.
TEST(MainStateRules, VisibilityByTypeAndWaveMin) {
    struct Case {
        int typeId, waveMin;
        bool spectrum, dnaProt, pesticide, dLamp, changeover, init, cellEmn;
    } cases[] = {
        {40, 190, true, true, true, true, true, true, false},
        {11, 190, true, true, false, true, true, true, false},
        {70, 190, true, true, false, true, true, true, true},
        {70, 320, true, false, false, false, false, true, false},
        {192, 190, false, true, false, false, false, false, false},
        {192, 200, false, false, false, false, false, false, false},
        {10, 200, true, true, false, true, true, true, false},
        {0, 0, true, true, false, true, true, true, false},  // no instrument
    };
    for (const Case& c : cases) {
        const ProfileVisibility v = VisibilityFor(c.typeId, c.waveMin);
        SCOPED_TRACE(testing::Message() << "type " << c.typeId << " WaveMin " << c.waveMin);
        // The spectrum and DNA/protein tool and menu entries are each checked against one column,
        // so the rule must give tool and menu the same value.
        EXPECT_EQ(v.spectrumTool, c.spectrum);
        EXPECT_EQ(v.spectrumMenu, c.spectrum);
        EXPECT_EQ(v.dnaProtTool, c.dnaProt);
        EXPECT_EQ(v.dnaProtMenu, c.dnaProt);
        EXPECT_EQ(v.pesticideTool, c.pesticide);
        EXPECT_EQ(v.dLamp, c.dLamp);
        EXPECT_EQ(v.lampChangeover, c.changeover);
        EXPECT_EQ(v.initialization, c.init);
        EXPECT_EQ(v.cellEmendation, c.cellEmn);
    }
}

// Only the exact lower-case extensions open. Surrounding blanks are trimmed, and only the text
// after the last dot counts: run.2024.dpt opens as DNAProt, but run.std.bak, a .std in a folder
// name and .ptd open nothing.
TEST(DataFileModes, ExtensionComparedCaseSensitively) {
    struct Case {
        const char* name;
        bool opens;
        MeasureMode mode;
    } cases[] = {
        {"run.std", true, MeasureMode::Spectrum},     {"run.STD", false, {}},
        {"run.Std", false, {}},                       {"run.ptd", false, {}},
        {"run.knd", true, MeasureMode::Kinetics},     {"run.pmd", true, MeasureMode::Photometric},
        {"run.qtd", true, MeasureMode::Quant},        {"run.dpt", true, MeasureMode::DNAProt},
        {"run.adt", true, MeasureMode::Acidity},      {"  /data/a b.std  ", true, MeasureMode::Spectrum},
        {"/data/x.std/run", false, {}},               {"std", false, {}},
        {"run.2024.dpt", true, MeasureMode::DNAProt}, {"run.std.bak", false, {}},
    };
    for (const Case& c : cases) {
        // The mode is compared only for rows that open, since the out value for a refused name is
        // not part of the rule.
        MeasureMode mode{};
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ModeForDataFile(QString::fromUtf8(c.name), &mode), c.opens);
        if (c.opens) {
            EXPECT_EQ(mode, c.mode);
        }
    }
}

TEST(DataFileModes, FilterOffersTheDataFilesOfEachInterface) {
    const QString en = DataFileFilter(false);
    EXPECT_TRUE(en.startsWith("Spectrum scan data files (*.std);;"));
    // The English filter lists *.ptd even though ModeForDataFile refuses that extension.
    EXPECT_TRUE(en.contains("Pesticide exam data files (*.ptd)"));
    EXPECT_TRUE(en.endsWith("All files(*.*)"));
    const QString cn = DataFileFilter(true);
    EXPECT_TRUE(cn.contains(QStringLiteral("PH绘制数据文件 (*.adt)")));
    EXPECT_TRUE(cn.endsWith(QStringLiteral("所有文件(*.*)")));
}

}  // namespace
}  // namespace absorbix
