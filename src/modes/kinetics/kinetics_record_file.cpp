/*
 * Moves kinetics pages to and from .knd files through TKineticsExamFile. That class reaches its
 * points through a pointer to a TExamData holder, so a local TKineticsExamData receives or
 * supplies them. Loading fills the record step by step and reports the container's outcome, and
 * LoadKineticsRecord turns each outcome other than Loaded into an ExamFileError. Saving writes the
 * record's parameters, acquisition time and points as they are.
 */
#include "modes/kinetics/kinetics_record_file.h"

#include <QFileInfo>

#include "modes/kinetics/kinetics_exam_data.h"
#include "modes/kinetics/kinetics_exam_file.h"
#include "modes/kinetics/kinetics_timing.h"
#include "records/file_error.h"

namespace absorbix {

namespace {

// Day 0 of the container stands for "not known".
QDateTime KnownTime(const QDateTime& stored) { return stored == DaysToDateTime(0.0) ? QDateTime() : stored; }

}  // namespace

TRecordLoad TryLoadKineticsRecord(const QString& fileName, TKineticsRecord& record, const QString& programFolder,
                                  QString* note) {
    // The note is cleared first, so the caller never sees a sentence from an earlier load.
    if (note) note->clear();
    const QString name = fileName.trimmed();
    if (name.isEmpty() || !QFileInfo(name).isFile()) return TRecordLoad::NoFile;
    TKineticsExamData data(0);
    TExamData* holder = &data;
    TKineticsExamFile file(&holder);
    file.SetProgramFolder(programFolder);
    // Starting with no end time means data.EndTime holds only what the file supplies.
    data.SetEndTime(QDateTime());
    if (!file.LoadFromFile(name)) return TRecordLoad::NotADataFile;

    TKineticsExamParam param;
    const bool hasParam = file.GetParams(param);
    // Points, time and caption are set before the parameter check. A file without a parameter
    // block therefore still leaves its points in the record, returns NoParameters, and leaves
    // Param at its prior value.
    record.Points = std::move(data.Points);
    record.AcquiredAt = KnownTime(data.EndTime);
    record.Caption = QFileInfo(name).completeBaseName();
    record.Peaks.clear();
    if (!hasParam) return TRecordLoad::NoParameters;
    // Timing is limited before it is stored. For example, a stored interval of 0 becomes 1 s, and
    // the note says so.
    if (const auto changed = LimitKineticsTiming(param); changed && note) *note = *changed;
    record.Param = std::move(param);
    return TRecordLoad::Loaded;
}

TKineticsRecord LoadKineticsRecord(const QString& fileName, const QString& programFolder, QString* note) {
    TKineticsRecord record;
    switch (TryLoadKineticsRecord(fileName, record, programFolder, note)) {
    case TRecordLoad::Loaded: return record;
    case TRecordLoad::NoFile: throw ExamFileError(fileName, QStringLiteral("No file %1.").arg(fileName));
    case TRecordLoad::NotADataFile:
        throw ExamFileError(fileName, QStringLiteral("%1 is not a data file.").arg(fileName));
    case TRecordLoad::NoParameters:
        throw ExamFileError(fileName, QStringLiteral("%1 holds no kinetics parameters.").arg(fileName));
    }
    // This is reached only for an outcome value outside the four handled cases.
    return record;
}

void SaveKineticsRecord(const QString& fileName, const TKineticsRecord& record) {
    TKineticsExamData data(0);
    data.SetEndTime(record.AcquiredAt);
    TExamData* holder = &data;
    TKineticsExamFile file(&holder);
    file.SetParams(record.Param);
    file.SaveToFile(fileName, record.Points);
}

}  // namespace absorbix
