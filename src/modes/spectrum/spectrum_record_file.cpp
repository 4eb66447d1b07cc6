/*
 * Loads and saves spectrum records through TSpectrumExamFile, with a local TSpectrumExamData
 * holding the points while the file reads or writes them. TryLoadSpectrumRecord reports its
 * outcome, and LoadSpectrumRecord turns every failure into an ExamFileError.
 */
#include "modes/spectrum/spectrum_record_file.h"

#include <QFileInfo>

#include "modes/spectrum/spectrum_exam_data.h"
#include "modes/spectrum/spectrum_exam_file.h"
#include "records/file_error.h"

namespace absorbix {

namespace {

// Day 0 of the container stands for "not known".
QDateTime KnownTime(const QDateTime& stored) { return stored == DaysToDateTime(0.0) ? QDateTime() : stored; }

}  // namespace

// When the result is NoParameters, the points, time and caption are already set and the peaks
// cleared, but Param keeps what the record held before.
TRecordLoad TryLoadSpectrumRecord(const QString& fileName, TSpectrumRecord& record, const QString& programFolder) {
    const QString name = fileName.trimmed();
    if (name.isEmpty() || !QFileInfo(name).isFile()) return TRecordLoad::NoFile;
    TSpectrumExamData data(0);
    TExamData* holder = &data;
    // The file receives the address of a pointer to the data, and both live in this scope.
    TSpectrumExamFile file(&holder);
    file.SetProgramFolder(programFolder);
    // EndTime is reset before loading, and KnownTime maps a stored day 0 to an invalid time.
    data.SetEndTime(QDateTime());
    if (!file.LoadFromFile(name)) return TRecordLoad::NotADataFile;

    TSpectrumExamParam param;
    const bool hasParam = file.GetParams(param);
    record.Points = std::move(data.Points);
    record.AcquiredAt = KnownTime(data.EndTime);
    record.Caption = QFileInfo(name).completeBaseName();
    record.Peaks.clear();
    if (!hasParam) return TRecordLoad::NoParameters;
    record.Param = std::move(param);
    return TRecordLoad::Loaded;
}

// Each outcome other than Loaded becomes an ExamFileError naming the file.
TSpectrumRecord LoadSpectrumRecord(const QString& fileName, const QString& programFolder) {
    TSpectrumRecord record;
    switch (TryLoadSpectrumRecord(fileName, record, programFolder)) {
    case TRecordLoad::Loaded: return record;
    case TRecordLoad::NoFile: throw ExamFileError(fileName, QStringLiteral("No file %1.").arg(fileName));
    case TRecordLoad::NotADataFile:
        throw ExamFileError(fileName, QStringLiteral("%1 is not a data file.").arg(fileName));
    case TRecordLoad::NoParameters:
        throw ExamFileError(fileName, QStringLiteral("%1 holds no spectrum parameters.").arg(fileName));
    }
    return record;
}

// Only the parameters, the points and the acquisition time are passed to the file. The caption,
// sample, remarks, quantity and peaks are not written.
void SaveSpectrumRecord(const QString& fileName, const TSpectrumRecord& record) {
    TSpectrumExamData data(0);
    data.SetEndTime(record.AcquiredAt);
    TExamData* holder = &data;
    TSpectrumExamFile file(&holder);
    file.SetParams(record.Param);
    file.SaveToFile(fileName, record.Points);
}

}  // namespace absorbix
