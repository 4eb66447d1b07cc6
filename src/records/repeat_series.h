#pragma once
// The repeat series of a measurement: how many scans, the wait between
// them, which scan is running, and the names of the automatic saves. Every
// mode that repeats its runs, its window (driving it with a timer) and the
// command line (with a sleep) share this one rule.
//
// Scan modes (the modes' ScanMode): 0 once, 1 Count scans (ReapeatTimes),
// 2 a scan every IntervalSeconds without end.

#include <QString>

#include "records/exam_file.h"

namespace absorbix {

class TRepeatSeries {
public:
    enum Mode { kOnce = 0, kCounted = 1, kEndless = 2 };

    TRepeatSeries() = default;
    // cellCount: sample cells measured per scan (1 without a cell changer).
    TRepeatSeries(int scanMode, int count, int intervalSeconds, int cellCount = 1);

    int ScanMode() const { return mode_; }
    // Scans in the series: 1 once, ReapeatTimes when counted, 0 without end.
    int Count() const;
    int IntervalSeconds() const { return interval_; }
    int CellCount() const { return cells_; }
    // The scan being measured, from 1.
    int Number() const { return number_; }

    // Whether another scan follows the current one.
    bool HasNext() const;
    // On to the next scan (the caller checked HasNext and waited the
    // interval).
    void Advance() { ++number_; }
    // Back to the first scan: a new Start.
    void Reset() { number_ = 1; }
    // Whether the pages of this series are saved under numbered names: a
    // repeating scan mode (whatever its count) or several cells per scan.
    bool IsSeries() const { return mode_ != kOnce || cells_ > 1; }
    // Whether the current scan continues the series with the run's Restart,
    // which reuses the reference measured before when the mode's parameters
    // allow it; the first scan is a Start and always measures it.
    bool Restart() const { return number_ > 1; }

    // THE name of an automatic save: the name as it is when not a series;
    // in a series the name less its last four characters (the ".std" of a
    // name that carries its extension), "_" and the number. Then the mode's
    // extension (ChangeExamFileExt). "/d/run.std", 2, series: "/d/run_2.std".
    static QString FileName(const QString& baseName, int number, bool series, TExamFileType ext);
    // The same rule for a file of another kind, `extension` without the dot
    // ("csv"): replaces or adds the extension of the result.
    static QString FileName(const QString& baseName, int number, bool series, const QString& extension);
    // The current scan's name.
    QString FileName(const QString& baseName, TExamFileType ext) const {
        return FileName(baseName, number_, IsSeries(), ext);
    }

private:
    int mode_ = kOnce;
    int count_ = 1;
    int interval_ = 0;
    int cells_ = 1;
    int number_ = 1;
};

}  // namespace absorbix
