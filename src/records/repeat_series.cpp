/*
 * Tracks the scans of a repeat series and builds the numbered names of its automatic saves. The
 * constructor clamps its inputs, and Count and HasNext depend on the mode and the current number.
 * Both FileName overloads share NumberedName for the series suffix.
 */
#include "records/repeat_series.h"

#include <algorithm>

namespace absorbix {

namespace {

// The last four characters are dropped, whatever they are: "run.std" with 3 gives "run_3", and a
// name of four characters or fewer leaves only "_3".
QString NumberedName(const QString& baseName, int number, bool series) {
    if (!series) return baseName;
    return baseName.left(std::max<qsizetype>(0, baseName.size() - 4)) + QLatin1Char('_') + QString::number(number);
}

}  // namespace

TRepeatSeries::TRepeatSeries(int scanMode, int count, int intervalSeconds, int cellCount)
    : mode_(scanMode == kCounted || scanMode == kEndless ? scanMode : kOnce),
      count_(std::max(0, count)),
      interval_(std::max(0, intervalSeconds)),
      cells_(std::max(1, cellCount)) {}

int TRepeatSeries::Count() const {
    switch (mode_) {
    case kCounted: return count_;
    case kEndless: return 0;
    default: return 1;
    }
}

bool TRepeatSeries::HasNext() const {
    switch (mode_) {
    // With a count of 3, another scan follows scans 1 and 2 but not scan 3. A count of 0 gives
    // false from the start.
    case kCounted: return number_ < count_;
    case kEndless: return true;
    default: return false;
    }
}

QString TRepeatSeries::FileName(const QString& baseName, int number, bool series, TExamFileType ext) {
    QString name = NumberedName(baseName, number, series);
    ChangeExamFileExt(name, ext);
    return name;
}

QString TRepeatSeries::FileName(const QString& baseName, int number, bool series, const QString& extension) {
    QString name = NumberedName(baseName, number, series);
    // A blank name or an empty extension is returned unchanged.
    if (name.trimmed().isEmpty() || extension.isEmpty()) return name;
    const qsizetype sep = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only a dot after the last separator counts as an extension: "/d.x/run" gets ".csv" appended,
    // and "/d/run.std" becomes "/d/run.csv".
    return (dot > sep ? name.left(dot) : name) + QLatin1Char('.') + extension;
}

}  // namespace absorbix
