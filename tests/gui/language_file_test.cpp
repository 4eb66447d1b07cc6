// The language file applied to a window by object name, the run-time text
// table and the message texts of both interfaces.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include "kit/language_file.h"

namespace absorbix {
namespace {

// Each test starts and ends with no language file open, and TearDown sets the language type back
// to 1. A test that opens a file or switches to type 0 therefore leaves nothing behind for the
// next one.
class LanguageFileTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        CloseLanguageFile();
    }
    void TearDown() override {
        CloseLanguageFile();
        SetLanguageType(1);
    }
    // Writes the given bytes unchanged to lang.ini in the temporary folder. Truncate lets one test
    // rewrite the same path several times, as the encoding test does. A failed open only records a
    // test failure, and the path is still returned.
    QString write(const QByteArray& bytes) {
        const QString path = dir_.filePath(QStringLiteral("lang.ini"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }

    // A window as the mode windows build it: a second instance of the
    // spectrum window, named with a suffix.
    struct Window {
        // The "_1" suffix on the object name means translations must be found under the section
        // the name gives up to its first underscore, "FormSpectrumScan".
        QDialog w;
        QLabel* label;
        QPushButton* button;
        QGroupBox* group;
        QRadioButton* item0;
        QRadioButton* item1;
        QComboBox* combo;
        QTableWidget* grid;
        QTableWidget* header;
        QAction* action;
        QTabWidget* tabs;
        Window() {
            w.setObjectName("FormSpectrumScan_1");
            w.setWindowTitle("Spectrum");
            auto* l = new QVBoxLayout(&w);
            label = new QLabel("Speed:", &w);
            label->setObjectName("lblSpeed");
            button = new QPushButton("Start", &w);
            button->setObjectName("btnStart");
            group = new QGroupBox("Mode", &w);
            group->setObjectName("rgMode");
            item0 = new QRadioButton("Abs", group);
            item1 = new QRadioButton("T%", group);
            combo = new QComboBox(&w);
            combo->setObjectName("cbSpeed");
            combo->addItems({"Fast", "Middle", "Slow"});
            // Its header is hidden, so its header texts sit in row 0. A file entry Cells[c, r]
            // names column first: Cells[1, 0] lands in item(0, 1).
            grid = new QTableWidget(2, 3, &w);
            grid->setObjectName("sgData");
            grid->horizontalHeader()->hide();  // header texts in row 0, as in the result grids
            // This grid shows its horizontal header, so Cells[0, 0] goes to header item 0, and
            // body item (0, 0) keeps "546.0".
            header = new QTableWidget(1, 2, &w);
            header->setObjectName("sgWaves");
            header->setHorizontalHeaderLabels({"Wavelength", "Cell"});
            header->setItem(0, 0, new QTableWidgetItem("546.0"));
            grid->setItem(0, 0, new QTableWidgetItem("No."));
            grid->setItem(0, 1, new QTableWidgetItem("WL"));
            grid->setItem(0, 2, new QTableWidgetItem("Abs"));
            action = new QAction("Save", &w);
            action->setObjectName("actSave");
            tabs = new QTabWidget(&w);
            tabs->setObjectName("pcPages");
            auto* page = new QWidget;
            page->setObjectName("tsData");
            tabs->addTab(page, "Data");
            // The header grid and the radio buttons are left out of this layout. They are still
            // children of the dialog and get translated. The radio buttons have no object names
            // and are reached as rgMode.Items[n], in the order they were made.
            for (QWidget* x : {static_cast<QWidget*>(label), static_cast<QWidget*>(button),
                               static_cast<QWidget*>(group), static_cast<QWidget*>(combo),
                               static_cast<QWidget*>(grid), static_cast<QWidget*>(tabs)})
                l->addWidget(x);
        }
    };

    QTemporaryDir dir_;
};

// Cut at the first underscore: "FormQuant_2_b" keeps only "FormQuant", a name without an
// underscore is its own section, and a leading underscore gives an empty section.
TEST_F(LanguageFileTest, SectionIsTheObjectNameUpToTheFirstUnderscore) {
    const struct {
        const char* name;
        const char* section;
    } cases[] = {{"FormSpectrumScan_1", "FormSpectrumScan"},
                 {"FormSpectrumScan", "FormSpectrumScan"},
                 {"FormQuant_2_b", "FormQuant"},
                 {"_x", ""}};
    for (const auto& c : cases) EXPECT_EQ(LanguageSection(c.name), QString(c.section)) << c.name;
}

// The file also has a [FormSpectrumScan_1] section with a different button text. The expected "开始"
// shows that only the shared section is read. The M20 and sComport lookups succeed here without
// calling LoadLanguageTexts.
TEST_F(LanguageFileTest, AppliesEveryWidgetKindFromTheSharedSection) {
    const QString path = write(
        "[FormSpectrumScan]\n"
        "FormSpectrumScan.Caption=光谱扫描\n"
        "lblSpeed.Caption=\n"  // present but empty: the caption becomes empty
        "btnStart.Caption=开始\n"
        "rgMode.Caption=模式\n"
        "rgMode.Items[0]=吸光度\n"
        "rgMode.Items[1]=透过率\n"
        "cbSpeed.Items[0]=快\n"
        "cbSpeed.Items[1]=中\n"
        "cbSpeed.Items[2]=慢\n"
        "cbSpeed.Items[3]=多余\n"  // the box has three items: ignored
        "sgData.Cells[0, 0]=序号\n"
        "sgData.Cells[1, 0]=波长\n"
        "sgWaves.Cells[0, 0]=波长\n"
        "actSave.Caption=保存\n"
        "tsData.Caption=数据\n"
        "[FormSpectrumScan_1]\n"
        "btnStart.Caption=wrong section\n"
        "[Messages]\nM20=比色皿设置错误!\n"
        "[ConstCaption]\nsComport=串口:\n");
    ASSERT_TRUE(OpenLanguageFileAt(path));
    Window win;
    ApplyLanguage(&win.w);
    EXPECT_EQ(win.w.windowTitle(), "光谱扫描");
    EXPECT_EQ(win.label->text(), "");
    EXPECT_EQ(win.button->text(), "开始");
    EXPECT_EQ(win.group->title(), "模式");
    EXPECT_EQ(win.item0->text(), "吸光度");
    EXPECT_EQ(win.item1->text(), "透过率");
    // The file's Items[3] does not add a fourth entry: the count stays at the three items the box
    // was built with.
    ASSERT_EQ(win.combo->count(), 3);
    EXPECT_EQ(win.combo->itemText(2), "慢");
    EXPECT_EQ(win.grid->item(0, 0)->text(), "序号");
    EXPECT_EQ(win.grid->item(0, 1)->text(), "波长");
    // Only the cells the file names change, so column 2 of row 0 keeps its built text.
    EXPECT_EQ(win.grid->item(0, 2)->text(), "Abs");  // only the first two header cells
    // A grid that shows its header gets the header text, not row 0.
    EXPECT_EQ(win.header->horizontalHeaderItem(0)->text(), "波长");
    EXPECT_EQ(win.header->item(0, 0)->text(), "546.0");
    EXPECT_EQ(win.action->text(), "保存");
    EXPECT_EQ(win.tabs->tabText(0), "数据");
    EXPECT_EQ(LangText("M20"), "比色皿设置错误!");
    EXPECT_EQ(LangText("sComport"), "串口:");
}

// A missing file makes OpenLanguageFileAt return false. Every caption keeps the text it was built
// with, and table lookups for any key return an empty string.
TEST_F(LanguageFileTest, MissingFileKeepsCaptionsAndLeavesTheTableEmpty) {
    EXPECT_FALSE(OpenLanguageFileAt(dir_.filePath("none.ini")));
    Window win;
    ApplyLanguage(&win.w);
    EXPECT_EQ(win.w.windowTitle(), "Spectrum");
    EXPECT_EQ(win.label->text(), "Speed:");
    EXPECT_EQ(win.combo->itemText(0), "Fast");
    EXPECT_EQ(win.grid->item(0, 0)->text(), "No.");
    EXPECT_EQ(LangText("M20"), "");
    EXPECT_EQ(LangText("sDeviceNotReady"), "");
    // A message box never shows an empty sentence: the English text stands in.
    SetLanguageType(0);
    EXPECT_EQ(MessageText(kMsgNotReady), "The instrument is NOT ready!");
    EXPECT_EQ(UiText("M20", "Cell Settings is error!"), "Cell Settings is error!");
}

// An entry set by hand survives loading a file that lacks its key, so loading only overwrites the
// keys the file holds.
TEST_F(LanguageFileTest, KeyMissingFromTheFileKeepsThePreviousTableEntry) {
    SetLangText("M31", "kept");
    ASSERT_TRUE(OpenLanguageFileAt(write("[Messages]\nM29=未添加波长!\n")));
    LoadLanguageTexts();
    EXPECT_EQ(LangText("M31"), "kept");
    EXPECT_EQ(LangText("M29"), "未添加波长!");
}

// The same text is tried as plain UTF-8, as UTF-8 with a byte order mark, and as GB18030. The
// ASSERT_NE makes sure the GB18030 bytes really differ from UTF-8, so the third pass tests a
// separate decoding. The file is closed before each reopen.
TEST_F(LanguageFileTest, ReadsUtf8WithBomAndGb18030) {
    const QString text = QStringLiteral("[ConstCaption]\nsDeviceNotReady=仪器未就绪!\n");
    QStringEncoder gb("GB18030");
    ASSERT_TRUE(gb.isValid());
    const QByteArray gbBytes = gb.encode(text);
    ASSERT_NE(gbBytes, text.toUtf8());
    for (const QByteArray& bytes : {text.toUtf8(), QByteArray("\xEF\xBB\xBF") + text.toUtf8(), gbBytes}) {
        CloseLanguageFile();
        ASSERT_TRUE(OpenLanguageFileAt(write(bytes)));
        LoadLanguageTexts();
        EXPECT_EQ(LangText("sDeviceNotReady"), QStringLiteral("仪器未就绪!"));
    }
}

// Each code is checked under type 1, which expects the English text, and type 0, which expects the
// language text. Two codes share one language text. Code 0x40001 expects a text this file does not
// supply. The unknown code returns the caller's text under both types.
TEST_F(LanguageFileTest, MessageTextInBothInterfaces) {
    ASSERT_TRUE(OpenLanguageFileAt(write("[ConstCaption]\nsDeviceNotReady=仪器未就绪!\nsIsrunning=仪器正在运行!\n"
                                         "sNotCurve=没有曲线!\n")));
    LoadLanguageTexts();
    const struct {
        uint32_t code;
        const char* english;
        const char* language;
    } cases[] = {
        {0x10001, "The instrument is NOT ready!", "仪器未就绪!"},
        {0x10002, "The instrument is running!", "仪器正在运行!"},
        {0x40001, "Please input Conc. or Abs data!", "请输入浓度或吸光度值！"},
        {0x50001, "NOT curve!", "没有曲线!"},
        {0x50002, "Please Emendate Cell!", "波长设置与校正比色皿设置的不一样!"},
        {0x50003, "Wavelength Setting Error!", "波长设置与校正比色皿设置的不一样!"},
        {0x50004, "Zero Denominator,Error!", "分母为零,计算出错!"},
        {0x12345, "caller", "caller"},
    };
    for (const auto& c : cases) {
        SetLanguageType(1);
        EXPECT_EQ(MessageText(c.code, "caller"), QString::fromUtf8(c.english)) << std::hex << c.code;
        SetLanguageType(0);
        EXPECT_EQ(MessageText(c.code, "caller"), QString::fromUtf8(c.language)) << std::hex << c.code;
    }
}

// The file shipped in the defaults folder must open and yield known Messages entries (M20, Ms18)
// and a non-empty ConstCaption text (sDeviceNotReady).
TEST_F(LanguageFileTest, ShippedLanguageFileParsesAndHasTheFixedSections) {
    ASSERT_TRUE(OpenLanguageFileAt(QStringLiteral(ABSORBIX_DEFAULTS_DIR "/language/Chinese GB.ini")));
    LoadLanguageTexts();
    EXPECT_EQ(LangText("M20"), QStringLiteral("比色皿设置错误!"));
    EXPECT_EQ(LangText("Ms18"), QStringLiteral("钨灯"));
    EXPECT_FALSE(LangText("sDeviceNotReady").isEmpty());
}

}  // namespace
}  // namespace absorbix
