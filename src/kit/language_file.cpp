/*
 * Keeps one process-wide LanguageState: the language type, the parsed language file and the
 * run-time text table. OpenLanguageFileAt loads the decoded file text into the ini. ApplyLanguage
 * rewrites a window's title and its named children from the window's section, then refills the
 * table from [Messages] and [ConstCaption]. UiText, UiText2 and MessageText then choose between
 * table entries, fixed translations and built-in English according to the language type.
 */
#include "kit/language_file.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

#include "instrument/instrument_manager.h"
#include "records/text_decoding.h"
#include "records/ini_file.h"

namespace absorbix {

namespace {

struct LanguageState {
    int languageType = 1;  // English until the settings say otherwise
    IniFile ini;
    bool opened = false;
    QHash<QString, QString> texts;  // the run-time text table
};

LanguageState& State() {
    static LanguageState s;
    return s;
}

// Keys of the run-time text table.
const QStringList& MessageKeys() {
    // arg(i) gives "M1", not "M01", so "M01" is a key of its own; the list holds 42 keys.
    static const QStringList keys = [] {
        QStringList k{QStringLiteral("M0"), QStringLiteral("M01")};
        for (int i = 1; i <= 40; ++i) k << QStringLiteral("M%1").arg(i);
        return k;
    }();
    return keys;
}

const QStringList& ConstCaptionKeys() {
    static const QStringList keys = [] {
        QStringList k;
        // Ms18 to Ms23 come first, followed by the named captions read from [ConstCaption].
        for (int i = 18; i <= 23; ++i) k << QStringLiteral("Ms%1").arg(i);
        k << "sTesting" << "sNo" << "sWave" << "sAbs" << "sR" << "sE" << "sTestingMethod" << "sWaveScope"
          << "sAbsScope" << "sSampleInterval" << "sReferTimes" << "sOnce" << "sRepeat" << "sfast" << "sScanSpeed"
          << "sMiddle" << "sSlow" << "sDecimals" << "sPeakValley" << "sT" << "sPorV" << "sSampleCellIndex"
          << "sTestingM" << "sGridTitle" << "sGridWave" << "sGridFormula" << "sTime" << "sTimes" << "sWavez"
          << "sScanTime" << "sTimeInterval" << "sStand" << "sStrUnknown" << "sConc" << "sWave1" << "sWave2"
          << "sConcz" << "sStandUsing" << "sUnknowUsing" << "sDeviceNotReady" << "sNotCurve" << "sComport"
          << "sXiguangdu" << "tbData" << "tbGraph" << "sChannelTitle" << "sScanMode" << "sShowall" << "sPresion"
          << "sIsrunning" << "sAuto" << "sTimeIntvl" << "sRepeatTimes" << "sDataFile" << "sSavemode"
          << "sAutoSave" << "sManual" << "snotsave" << "sOverlay" << "sFalse" << "sTrue" << "sA1A2";
        return k;
    }();
    return keys;
}

std::string Std(const QString& s) { return s.toStdString(); }

QString ReadKey(const QString& section, const QString& key, const QString& current) {
    // The control's present text is passed as the default, so a key missing from the file leaves
    // the control unchanged.
    return State().ini.readString(Std(section), Std(key), current);
}

QString CaptionKey(const QString& name) { return name + QStringLiteral(".Caption"); }
// For example, the second item of the save mode group is "gbSaveMode.Items[1]".
QString ItemKey(const QString& name, int i) { return QStringLiteral("%1.Items[%2]").arg(name).arg(i); }

// The unnamed check boxes and radio buttons directly inside a group box are
// the group's items, in creation order.
QList<QAbstractButton*> GroupItems(QGroupBox* box) {
    QList<QAbstractButton*> items;
    // Only direct children count, and named buttons are left out, since those are reached through
    // their own Caption key.
    for (QAbstractButton* b : box->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (b->objectName().isEmpty()) items << b;
    return items;
}

void ApplyToObject(const QString& section, QObject* o) {
    const QString name = o->objectName();
    // Unnamed objects are skipped; group items get their text through their group box instead.
    if (name.isEmpty()) return;
    // Each object falls into one branch of this chain only; tab widgets match none of the branches
    // and are handled after it.
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setText(ReadKey(section, CaptionKey(name), a->text()));
    } else if (auto* m = qobject_cast<QMenu*>(o)) {
        m->setTitle(ReadKey(section, CaptionKey(name), m->title()));
    } else if (auto* g = qobject_cast<QGroupBox*>(o)) {
        g->setTitle(ReadKey(section, CaptionKey(name), g->title()));
        const auto items = GroupItems(g);
        for (int i = 0; i < items.size(); ++i) items[i]->setText(ReadKey(section, ItemKey(name, i), items[i]->text()));
    } else if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        b->setText(ReadKey(section, CaptionKey(name), b->text()));
    } else if (auto* l = qobject_cast<QLabel*>(o)) {
        l->setText(ReadKey(section, CaptionKey(name), l->text()));
    } else if (auto* c = qobject_cast<QComboBox*>(o)) {
        // Only the items the box has: extra keys in the file are ignored.
        for (int i = 0; i < c->count(); ++i) c->setItemText(i, ReadKey(section, ItemKey(name, i), c->itemText(i)));
    } else if (auto* t = qobject_cast<QTableWidget*>(o)) {
        // The first two header cells: in the horizontal header when the
        // grid shows one, else in row 0 (grids with header rows).
        const bool headerRow = t->horizontalHeader()->isHidden();
        for (int col = 0; col < 2 && col < t->columnCount(); ++col) {
            // The key has a space after the comma, as in "grid.Cells[1, 0]".
            const QString key = QStringLiteral("%1.Cells[%2, 0]").arg(name).arg(col);
            QTableWidgetItem* item = headerRow ? t->item(0, col) : t->horizontalHeaderItem(col);
            if (!item) {
                // A missing row-0 cell is skipped rather than created.
                if (headerRow) continue;
                // A missing header item is created only when the file has its key, so absent keys
                // add no empty header items.
                if (!State().ini.hasKey(Std(section), Std(key))) continue;
                item = new QTableWidgetItem;
                t->setHorizontalHeaderItem(col, item);
            }
            item->setText(ReadKey(section, key, item->text()));
        }
    }
    // Tab pages: the page widget's name, its text in the tab bar.
    if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
        for (int i = 0; i < tabs->count(); ++i) {
            const QString page = tabs->widget(i)->objectName();
            if (!page.isEmpty()) tabs->setTabText(i, ReadKey(section, CaptionKey(page), tabs->tabText(i)));
        }
    }
}

// Built-in English for table keys. UiText falls back to it when the caller passes no English text;
// a key missing here gives an empty string.
const QHash<QString, QString>& EnglishTexts() {
    static const QHash<QString, QString> t{
        {"M0", "Turn off D2 Lamp success!"},
        {"M3", "Connect success!"},
        {"M4", "Initialization success!"},
        {"M6", "No Peak/Valley Detected!"},
        {"M7", "Initialization failure!"},
        {"M8", "Peak-Picking Complete!"},
        {"M13", "Please select a spectrum!"},
        {"M19", "Parameters are not matching!"},
        {"M20", "Cell Settings is error!"},
        {"M22", "Baseline Calibration Complete!"},
        {"M29", "No Wavelength added!"},
        {"M31", "Not Valid!"},
        {"M32", "Error,Same Wavelength!"},
        {"M33", "Zeroing Complete!"},
        {"M35", "Range setting is error!"},
        {"Ms18", "W Lamp"},
        {"Ms19", "D2 Lamp"},
        {"Ms20", "Filter"},
        {"Ms21", "Lamp Position"},
        {"Ms22", "Cell Position"},
        {"Ms23", "WL Position"},
        {"sDeviceNotReady", "The instrument is NOT ready!"},
        {"sIsrunning", "The instrument is running!"},
        {"sNotCurve", "NOT curve!"},
        {"sComport", "ComPort:"},
    };
    return t;
}

}  // namespace

void SetLanguageType(int languageType) { State().languageType = languageType; }
int LanguageType() { return State().languageType; }
bool UseLanguageFile() { return State().languageType == 0; }

QString DecodeLanguageText(const QByteArray& raw) { return DecodeFileText(raw); }

bool OpenLanguageFileAt(const QString& path) {
    LanguageState& s = State();
    // Cleared first so that a failed open leaves no texts from an earlier file.
    s.ini.loadText({});
    s.opened = true;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    // The decoded text is handed to the ini as a UTF-8 std::string.
    s.ini.loadText(DecodeLanguageText(f.readAll()).toStdString());
    return true;
}

bool OpenLanguageFile(const QString& programFolder) {
    // For example, "<programFolder>/language/Chinese GB.ini".
    return OpenLanguageFileAt(programFolder + QStringLiteral("/language/") + QString::fromLatin1(kLanguageFileName));
}

void CloseLanguageFile() {
    State().ini.loadText({});
    State().opened = false;
    // Unlike an open, closing also empties the text table, so LangText gives empty strings
    // afterwards.
    State().texts.clear();
}

const IniFile& LanguageIni() { return State().ini; }

QString LanguageSection(const QString& objectName) {
    const int cut = objectName.indexOf(QLatin1Char('_'));
    return cut < 0 ? objectName : objectName.left(cut);
}

void ApplyLanguage(QWidget* window) {
    if (!window) return;
    // Windows named "FormSpectrumScan_1" and "FormSpectrumScan_2" share one section, and the title
    // key is "FormSpectrumScan.Caption".
    const QString section = LanguageSection(window->objectName());
    if (!section.isEmpty()) {
        window->setWindowTitle(ReadKey(section, CaptionKey(section), window->windowTitle()));
        // findChildren searches all descendants, so group items are visited too, but they are
        // skipped for having no name.
        for (QObject* o : window->findChildren<QObject*>()) ApplyToObject(section, o);
    }
    // The table is reloaded on every call, even for a window with no section.
    LoadLanguageTexts();
}

void LoadLanguageTexts() {
    LanguageState& s = State();
    // The previous entry is the default, so keys absent from the file keep their old text.
    for (const QString& key : MessageKeys()) s.texts[key] = ReadKey(QStringLiteral("Messages"), key, s.texts.value(key));
    for (const QString& key : ConstCaptionKeys())
        s.texts[key] = ReadKey(QStringLiteral("ConstCaption"), key, s.texts.value(key));
}

// A key never loaded gives an empty string.
QString LangText(const QString& key) { return State().texts.value(key); }
void SetLangText(const QString& key, const QString& text) { State().texts[key] = text; }

QString UiText(const QString& key, const QString& english) {
    // Without the language file, UiText("sComport", "") gives "ComPort:" from the built-in table,
    // while a non-empty English argument is returned as given.
    if (!UseLanguageFile()) return english.isEmpty() ? EnglishTexts().value(key) : english;
    const QString t = LangText(key);
    if (!t.isEmpty()) return t;
    // An empty entry with the file in use falls back the same way as the English path.
    return english.isEmpty() ? EnglishTexts().value(key) : english;
}

QString UiText2(const QString& english, const QString& translated) {
    return UseLanguageFile() ? translated : english;
}

QString NotReadyText(uint8_t status) {
    const QString text = MessageText(kMsgNotReady);
    // Only offline and connected statuses add a second line telling the user what to do; any other
    // status gives the first line alone.
    switch (status) {
    case isOffline:
        return text + QLatin1Char('\n') +
               UiText2(QStringLiteral("Connect to the instrument first (Instrument, Connect)."),
                       QStringLiteral("请先联机（仪器→联机）。"));
    case isConnected:
        return text + QLatin1Char('\n') +
               UiText2(QStringLiteral("Run Initialization first (Instrument, Initialization)."),
                       QStringLiteral("请先初始化仪器（仪器→初始化）。"));
    default:
        return text;
    }
}

QString WavelengthAxisText() { return UiText(QStringLiteral("sWavez"), QStringLiteral("Wavelength (nm)")); }

// DataPageCaption(2) gives "Data2", or the table entry for tbData followed by "2".
QString DataPageCaption(int number) {
    return UiText(QStringLiteral("tbData"), QStringLiteral("Data")) + QString::number(number);
}

QString StatusWavelengthLabel() { return UiText2(QStringLiteral("WL(nm):"), QStringLiteral("波长(nm):")); }

QString ReferencePlaceText() { return UiText2(QStringLiteral("Ref"), QStringLiteral("参比")); }

QString MessageText(uint32_t code, const QString& callerText) {
    // Read once; the UiText cases check the language type again themselves.
    const bool lang = UseLanguageFile();
    switch (code) {
    case kMsgNotReady:
        return UiText(QStringLiteral("sDeviceNotReady"), QStringLiteral("The instrument is NOT ready!"));
    case kMsgRunning:
        return UiText(QStringLiteral("sIsrunning"), QStringLiteral("The instrument is running!"));
    case kMsgInputConcOrAbs:
        // These codes have fixed translations and do not go through the text table.
        return lang ? QStringLiteral("请输入浓度或吸光度值！") : QStringLiteral("Please input Conc. or Abs data!");
    case kMsgNotCurve:
        return UiText(QStringLiteral("sNotCurve"), QStringLiteral("NOT curve!"));
    case kMsgEmendateCell:
        return lang ? QStringLiteral("波长设置与校正比色皿设置的不一样!") : QStringLiteral("Please Emendate Cell!");
    case kMsgWaveSettingError:
        return lang ? QStringLiteral("波长设置与校正比色皿设置的不一样!") : QStringLiteral("Wavelength Setting Error!");
    case kMsgZeroDenominator:
        return lang ? QStringLiteral("分母为零,计算出错!") : QStringLiteral("Zero Denominator,Error!");
    default:
        // Unknown codes return callerText, which is empty when the caller gives none.
        return callerText;
    }
}

}  // namespace absorbix
