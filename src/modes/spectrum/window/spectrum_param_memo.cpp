/*
 * SpectrumParamMemo formats a spectrum parameter record as newline-joined "Label:value" lines for
 * display, turning the coded fields into words and wavelengths from tenths into nanometres.
 */
#include "modes/spectrum/window/spectrum_param_memo.h"

#include <QStringList>

#include "records/exam_point.h"

namespace absorbix {

QString SpectrumParamMemo(const TSpectrumExamParam& p) {
    const auto num = [](double v) { return QString::number(v, 'g', 10); };
    QStringList l;
    l << QStringLiteral("Data Mode:") + QString::fromLatin1(DataModeName(p.ResultType));
    // The wavelengths are divided by ten, and the 10-digit 'g' format drops trailing zeros, so
    // 2000 and 2005 show as "200" and "200.5".
    l << QStringLiteral("WaveLength Range(nm):") + num(p.WaveMin / 10.0) + " - " + num(p.WaveMax / 10.0);
    // The display range always shows three decimals, so 0.5 prints as "0.500".
    l << QStringLiteral("Display Range:") + QString::asprintf("%2.3f", double(p.ResultMin)) + " - " +
             QString::asprintf("%2.3f", p.ResultMax);
    l << QStringLiteral("Sampling Interval(nm):") + num(p.Stepping / 10.0);
    // A count of exactly 1 reads "Once"; any other value reads "Repeat".
    l << QStringLiteral("Reference Test：") + (p.TestReferTimes == 1 ? "Once" : "Repeat");
    static const char* speeds[] = {"Fast", "Middle", "Slow"};
    // A speed of 3 or more is shown as "Middle".
    l << QStringLiteral("Scan Speed:") + QString::fromLatin1(speeds[p.ScanSpeed < 3 ? p.ScanSpeed : 1]);
    l << QStringLiteral("Decimals:") + QString::number(p.ResultDecimal);
    // Mode 0 is one scan; mode 1 adds the interval and the repeat count; any other value is
    // treated as automatic and lists only the interval.
    if (p.ScanMode == 0) {
        l << QStringLiteral("Scan Mode:Once");
    } else if (p.ScanMode == 1) {
        l << QStringLiteral("Scan Mode:Reapeat");
        l << QStringLiteral("TimeInterval(S):") + QString::number(p.TimeInterval);
        l << QStringLiteral("Reapeat Times :") + QString::number(p.ReapeatTimes);
    } else {
        l << QStringLiteral("Scan Mode:Auto");
        l << QStringLiteral("TimeInterval(S):") + QString::number(p.TimeInterval);
    }
    // Only mode 0 names the data file; mode 1 reads "Manual" and any other value reads "Not Save".
    if (p.SaveMode == 0) {
        l << QStringLiteral("Save Mode:AutoSeperate");
        l << QStringLiteral("Data File:") + p.SpecFileName;
    } else {
        l << QStringLiteral("Save Mode:") + (p.SaveMode == 1 ? "Manual" : "Not Save");
    }
    l << QStringLiteral("Overlay:") + (p.Overlay ? "Yes" : "No");
    return l.join('\n');
}

}  // namespace absorbix
