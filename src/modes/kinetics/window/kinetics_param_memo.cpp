/*
 * Builds the kinetics parameter memo as label-plus-value lines joined by newlines. Each label
 * comes from the language file when one is in use and otherwise from the English text given
 * inline. Which lines appear depends on the scan mode and the save mode, so the number of lines
 * varies with the parameters.
 */
#include "modes/kinetics/window/kinetics_param_memo.h"

#include <QStringList>

#include "kit/language_file.h"
#include "records/exam_point.h"

namespace absorbix {

QString KineticsParamMemo(const TKineticsExamParam& p) {
    const auto num = [](double v) { return QString::number(v, 'g', 10); };
    const auto t = [](const char* key, const char* english) {
        return UiText(QString::fromLatin1(key), QString::fromUtf8(english));
    };
    const auto t2 = [](const char* english, const char* translated) {
        return UiText2(QString::fromUtf8(english), QString::fromUtf8(translated));
    };
    const bool cn = UseLanguageFile();
    // With the language file, a found key gives the translated text with a colon appended; a
    // missing key or no language file gives the English text unchanged, which already carries its
    // own separator.
    const auto label = [&](const char* key, const char* english) {
        const QString text = cn ? LangText(QString::fromLatin1(key)) : QString();
        return text.isEmpty() ? QString::fromUtf8(english) : text + QStringLiteral(":");
    };
    QStringList l;
    l << t2("Data Mode:", "数据模式:") + QString::fromLatin1(DataModeName(p.ResultType));
    // Divided by ten and shown with up to 10 significant digits: 4100 reads 410 and 5465 reads
    // 546.5.
    l << t2("Wavelength(nm):", "波长(nm):") + num(p.WaveLength / 10.0);
    l << t2("Display Range:", "显示范围:") + QString::asprintf("%2.2f", double(p.ResultMin)) + " - " +
             QString::asprintf("%2.2f", p.ResultMax);
    l << label("sReferTimes", "Reference Test：") +
             (p.TestReferTimes == 1 ? t("sOnce", "Once") : t("sRepeat", "Repeat"));
    l << t2("Measure Time(s):", "测量时间(s):") + QString::number(p.TimeCount);
    l << t2("Time Interval(s):", "时间间隔(s):") + QString::number(p.TimeInternal);
    l << label("sDecimals", "Demicals:") + QString::number(p.ResultDecimal);
    const QString scanMode = label("sScanMode", "Scan Mode:");
    const QString interval = label("sTimeIntvl", "TimeInterval(S):");
    // Scan mode 0 gives one line, 1 adds the interval and the repeat count, and any other value is
    // shown as Auto with the interval.
    if (p.ScanMode == 0) {
        l << scanMode + t("sOnce", "Once");
    } else if (p.ScanMode == 1) {
        l << scanMode + (cn ? t("sRepeat", "Reapeat") : QStringLiteral("Reapeat"));
        l << interval + QString::number(p.TimeInterval);
        l << label("sRepeatTimes", "Reapeat Times :") + QString::number(p.ReapeatTimes);
    } else {
        l << scanMode + t("sAuto", "Auto");
        l << interval + QString::number(p.TimeInterval);
    }
    const QString saveMode = label("sSavemode", "Save Mode:");
    // Only the automatic save mode (0) names the data file; 1 is Manual and any other value is Not
    // Save.
    if (p.SaveMode == 0) {
        l << saveMode + (cn ? t("sAutoSave", "AutoSeperate") : QStringLiteral("AutoSeperate"));
        l << label("sDataFile", "Data File:") + p.KinetFileName;
    } else {
        l << saveMode + (p.SaveMode == 1 ? t("sManual", "Manual") : t("snotsave", "Not Save"));
    }
    l << label("sOverlay", "Overlay:") + (p.Overlay ? t("sTrue", "Yes") : t("sFalse", "No"));
    return l.join('\n');
}

}  // namespace absorbix
