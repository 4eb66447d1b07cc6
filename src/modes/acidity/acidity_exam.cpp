/*
 * Runs an acidity exam on the fixed-wavelength base: the constructor sets up fresh data, its file
 * object and the default parameters, and SetParam copies the parameters into the run setup and the
 * data mode. Start and loading both drop the acidity values before new ones arrive, under the
 * data's lock. Loading reads a whole record first, so a file error leaves the run as it was, then
 * applies readings, values, end time and parameters and forces a new reference. Saving checks that
 * there are no more values than samples, then hands parameters and values to the file object.
 */
#include "modes/acidity/acidity_exam.h"

#include "modes/acidity/acidity_journal.h"
#include "modes/acidity/acidity_record_file.h"
#include "records/program_folder.h"
#include "records/file_error.h"

namespace absorbix {

TAcidityExam::TAcidityExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                           ExamOwner* owner, const QString& programFolder)
    : TFixedWaveExam(std::move(port), std::move(instrument), owner), programFolder_(programFolder) {
    ExamKind = ekAcidity;
    Data = std::make_unique<TAcidityExamData>();
    Data->SetEndTime(QDateTime::currentDateTime());
    // The file object gets the address of the Data member rather than the object it holds.
    DataFile = std::make_unique<TAcidityExamFile>(&Data);
    DataFile->SetProgramFolder(programFolder_);
    // Without a program folder no journal folder is set.
    if (!programFolder_.isEmpty()) SetJournalFolder(ProgramFolder(programFolder_).tempDir());
    LoadDefaults();
}

bool TAcidityExam::DescribeJournal(TJournalHeader& header) const {
    DescribeAcidityJournal(Param, header);
    return true;
}

TAcidityExam::~TAcidityExam() { Release(); }

void TAcidityExam::LoadDefaults() {
    // With no instrument or no profile the defaults are built for zero cells.
    const int cells = Instrument && Instrument->Profile ? Instrument->Profile->CellCount : 0;
    SetParam(TAcidityParam::Defaults(profileTypeId(), cells, programFolder_));
}

void TAcidityExam::SetParam(const TAcidityParam& param) {
    Param = param;
    // Param must be assigned first: PrepareSetup copies from it.
    PrepareSetup();
    DataMode = Param.ResultType;
    auto l = Data->lock();
    Data->SetDataMode(Param.ResultType);
}

void TAcidityExam::PrepareSetup() {
    Setup.Waves = Param.Waves;
    Setup.SampleCells = Param.SampleCells;
    Setup.CorrectionCells = correctionCells_;
    Setup.FirstSampleCell = Param.FirstSampleCell;
    Setup.ReferCellNo = Param.ReferCellNo;
    Setup.ScanSpeed = Param.ScanSpeed;
    Setup.ReferScanRepeat = Param.ReferScanRepeat;
    Setup.ResultType = Param.ResultType;
}

std::vector<QString> TAcidityExam::FormulaTexts() const {
    std::vector<QString> texts;
    for (const TFormula& f : Param.Formulas) texts.push_back(f.Content);
    return texts;
}

bool TAcidityExam::Start() {
    {
        auto l = Data->lock();
        // Locked so no reader sees the list half cleared while the run starts.
        AcidityData().ClearResults();
    }
    return TFixedWaveExam::Start();
}

void TAcidityExam::CopyAcidity(std::vector<float>& out) const {
    auto l = Data->lock();
    AcidityData().CopyAcidity(out);
}

bool TAcidityExam::LoadFromFile(const QString& fileName) {
    TAcidityRecord record;
    try {
        // Any ExamFileError returns before Data or Param is touched.
        record = LoadAcidityRecord(fileName, programFolder_);
    } catch (const ExamFileError&) {
        return false;
    }
    Data->Clear();
    {
        auto l = Data->lock();
        AcidityData().ClearResults();
        Data->Points = record.Points;
        for (float v : record.Acidity) AcidityData().AddAcidity(v);
        if (record.AcquiredAt.isValid()) Data->SetEndTime(record.AcquiredAt);
    }
    // Applied after the readings so the setup and data mode follow the file's parameters.
    SetParam(record.Param);
    Data->SetWaveCount(static_cast<int>(Param.Waves.size()));
    // The loaded parameters may name another reference cell, so the next run measures the
    // reference again.
    ForceReference = true;
    return true;
}

bool TAcidityExam::SaveToFile(const QString& fileName, const TAcidityParam& param, const std::vector<float>& acidity,
                              const TExamPointList& points) {
    const int n = static_cast<int>(param.Waves.size());
    // Samples round up: 7 points at 3 wavelengths give (7 + 2) / 3 = 3 samples, and no waves give
    // 0.
    const int samples = n == 0 ? 0 : (static_cast<int>(points.size()) + n - 1) / n;
    // Fewer values than samples are allowed; only a surplus refuses the save.
    if (static_cast<int>(acidity.size()) > samples)
        throw ExamFileError(fileName, QStringLiteral("Cannot save %1: more acidity values than samples.").arg(fileName));
    DataFile->SetParams(param);
    DataFile->SetAcidityValues(acidity);
    return DataFile->SaveToFile(fileName, points);
}

}  // namespace absorbix
