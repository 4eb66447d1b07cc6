/*
 * Loads and saves pages by binding a data or method file class to a temporary TFixedWaveExamData
 * holder. Loading reads the parameters and the reading and result lists from the file, takes the
 * holder's end time as the acquisition time and the file name as the caption. Saving passes the
 * acquisition time through the holder's end time and hands the parameters and record to the file
 * class.
 */
#include "modes/quant/quant_record_file.h"

#include <QFileInfo>

#include "modes/fixed_wave/fixed_wave_exam_data.h"
#include "modes/quant/quant_exam_file.h"
#include "modes/quant/quant_exam_method.h"
#include "records/file_error.h"

namespace absorbix {

namespace {

// A file that LoadFromFile rejects gives nothing, but a loaded file without a parameter section
// throws.
template <class File>
std::optional<TQuantRecord> TryLoad(const QString& fileName, const QString& programFolder) {
    TFixedWaveExamData data(0);
    data.SetEndTime(QDateTime());
    TExamData* holder = &data;
    File file(&holder);
    file.SetProgramFolder(programFolder);
    if (!file.LoadFromFile(fileName)) return std::nullopt;
    TQuantRecord record;
    if (!file.GetParams(record.Param))
        throw ExamFileError(fileName, QStringLiteral("%1 holds no quantitative parameters.").arg(fileName));
    static_cast<TQuantLists&>(record) = file.Lists();
    // Day 0 of the container stands for "not known".
    record.AcquiredAt = data.EndTime == DaysToDateTime(0.0) ? QDateTime() : data.EndTime;
    // The caption is the name without its last suffix: "run.1.qtd" gives "run.1".
    record.Caption = QFileInfo(fileName.trimmed()).completeBaseName();
    return record;
}

template <class File>
TQuantRecord Load(const QString& fileName, const QString& programFolder) {
    const QString name = fileName.trimmed();
    // The name is checked here so that a blank or missing file raises an error instead of giving
    // nothing. The message quotes the name as given, untrimmed.
    if (name.isEmpty() || !QFileInfo(name).isFile())
        throw ExamFileError(fileName, QStringLiteral("No file %1.").arg(fileName));
    std::optional<TQuantRecord> record = TryLoad<File>(name, programFolder);
    if (!record) throw ExamFileError(fileName, QStringLiteral("%1 is not a data file.").arg(fileName));
    return std::move(*record);
}

}  // namespace

std::optional<TQuantRecord> TryLoadQuantRecord(const QString& fileName, const QString& programFolder) {
    return TryLoad<TQuantExamFile>(fileName, programFolder);
}

std::optional<TQuantRecord> TryLoadQuantMethod(const QString& fileName, const QString& programFolder) {
    return TryLoad<TQuantExamMethod>(fileName, programFolder);
}

TQuantRecord LoadQuantRecord(const QString& fileName, const QString& programFolder) {
    return Load<TQuantExamFile>(fileName, programFolder);
}

TQuantRecord LoadQuantMethod(const QString& fileName, const QString& programFolder) {
    return Load<TQuantExamMethod>(fileName, programFolder);
}

// The acquisition time travels through the holder's end time, the reverse of a load.
void SaveQuantRecord(const QString& fileName, const TQuantRecord& record) {
    TFixedWaveExamData data(0);
    data.SetEndTime(record.AcquiredAt);
    TExamData* holder = &data;
    TQuantExamFile file(&holder);
    file.SaveToFileEx(fileName, record.Param, record);
}

void SaveQuantMethod(const QString& fileName, const TQuantRecord& record) {
    TFixedWaveExamData data(0);
    data.SetEndTime(record.AcquiredAt);
    TExamData* holder = &data;
    TQuantExamMethod file(&holder);
    file.SaveMethod(fileName, record.Param, record);
}

}  // namespace absorbix
