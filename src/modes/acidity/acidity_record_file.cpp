/*
 * Loads and saves acidity pages through TAcidityExamFile, with a fixed-wave data holder that
 * receives or supplies the readings and the end time. Loading checks the name, the container, the
 * parameter block and the count of acidity values, in that order, and takes the caption from the
 * file's base name. Saving checks the count first, then hands the parameters, values and readings
 * to the file.
 */
#include "modes/acidity/acidity_record_file.h"

#include <QFileInfo>

#include "modes/acidity/acidity_exam_file.h"
#include "modes/fixed_wave/fixed_wave_exam_data.h"
#include "records/file_error.h"

namespace absorbix {

TAcidityRecord LoadAcidityRecord(const QString& fileName, const QString& programFolder) {
    const QString name = fileName.trimmed();
    // A name made only of spaces counts as missing.
    if (name.isEmpty() || !QFileInfo(name).isFile())
        throw ExamFileError(fileName, QStringLiteral("No file %1.").arg(fileName));
    TFixedWaveExamData data(0);
    data.SetEndTime(QDateTime());
    TExamData* holder = &data;
    TAcidityExamFile file(&holder);
    file.SetProgramFolder(programFolder);
    if (!file.LoadFromFile(name)) throw ExamFileError(fileName, QStringLiteral("%1 is not a data file.").arg(fileName));
    TAcidityRecord record;
    if (!file.GetParams(record.Param))
        throw ExamFileError(fileName, QStringLiteral("%1 holds no acidity parameters.").arg(fileName));
    // The readings are moved out of the holder, which is not used for them afterwards.
    record.Points = std::move(data.Points);
    record.Acidity = file.AcidityValues();
    // Checked once the readings are in, because the sample count depends on them and on the
    // wavelength count.
    if (static_cast<int>(record.Acidity.size()) > record.SampleCount())
        throw ExamFileError(fileName, QStringLiteral("%1 holds more acidity values than samples.").arg(fileName));
    // Day 0 of the container stands for "not known".
    record.AcquiredAt = data.EndTime == DaysToDateTime(0.0) ? QDateTime() : data.EndTime;
    // completeBaseName drops only the last suffix: "run.1.adt" gives "run.1".
    record.Caption = QFileInfo(name).completeBaseName();
    return record;
}

void SaveAcidityRecord(const QString& fileName, const TAcidityRecord& record) {
    // Checked before any file object exists, so nothing is written.
    if (static_cast<int>(record.Acidity.size()) > record.SampleCount())
        throw ExamFileError(fileName, QStringLiteral("Cannot save %1: more acidity values than samples.").arg(fileName));
    TFixedWaveExamData data(0);
    data.SetEndTime(record.AcquiredAt);
    TExamData* holder = &data;
    TAcidityExamFile file(&holder);
    file.SetParams(record.Param);
    file.SetAcidityValues(record.Acidity);
    file.SaveToFile(fileName, record.Points);
}

}  // namespace absorbix
