/*
 * Loads and saves a record through TDNAProtExamFile. A local TFixedWaveExamData, reached through
 * the holder pointer, receives or supplies the points and end time, while the parameters go
 * through GetParams and SetParams. Loading throws ExamFileError when the file is missing, is not a
 * data file, or holds no parameter block.
 */
#include "modes/dnaprot/dnaprot_record_file.h"

#include <QFileInfo>

#include "modes/dnaprot/dnaprot_exam_file.h"
#include "modes/fixed_wave/fixed_wave_exam_data.h"
#include "records/file_error.h"

namespace absorbix {

TDNAProtRecord LoadDNAProtRecord(const QString& fileName, const QString& programFolder) {
    const QString name = fileName.trimmed();
    // The trimmed name is what gets checked and opened, while the error messages quote the name as
    // given.
    if (name.isEmpty() || !QFileInfo(name).isFile())
        throw ExamFileError(fileName, QStringLiteral("No file %1.").arg(fileName));
    TFixedWaveExamData data(0);
    data.SetEndTime(QDateTime());
    TExamData* holder = &data;
    // The file reaches the data only through holder. Both are declared before the file, so they
    // outlive it.
    TDNAProtExamFile file(&holder);
    file.SetProgramFolder(programFolder);
    if (!file.LoadFromFile(name)) throw ExamFileError(fileName, QStringLiteral("%1 is not a data file.").arg(fileName));
    TDNAProtRecord record;
    if (!file.GetParams(record.Param))
        throw ExamFileError(fileName, QStringLiteral("%1 holds no DNA/protein parameters.").arg(fileName));
    record.Points = std::move(data.Points);
    // Day 0 of the container stands for "not known".
    record.AcquiredAt = data.EndTime == DaysToDateTime(0.0) ? QDateTime() : data.EndTime;
    // The caption comes from the file name: "Run 3.dpt" gives "Run 3", and "a.b.dpt" gives "a.b".
    record.Caption = QFileInfo(name).completeBaseName();
    return record;
}

void SaveDNAProtRecord(const QString& fileName, const TDNAProtRecord& record) {
    TFixedWaveExamData data(0);
    data.SetEndTime(record.AcquiredAt);
    TExamData* holder = &data;
    TDNAProtExamFile file(&holder);
    // The caption is not stored; a reload names the page after the file.
    file.SetParams(record.Param);
    file.SaveToFile(fileName, record.Points);
}

}  // namespace absorbix
