/*
 * Sets up the photometric run on the fixed-wavelength base and keeps its parameter record matched
 * with the base's Setup and the data's result mode. The constructor's defaults and a loaded file's
 * parameters both pass through SetParam. SetParam copies the record, fills Setup from it and then
 * sets DataMode and the data's mode to its ResultType. Saving writes whatever record it is given
 * into the data file.
 */
#include "modes/photometric/photometric_exam.h"

#include "modes/photometric/photometric_journal.h"
#include "records/program_folder.h"

namespace absorbix {

TPhotometricExam::TPhotometricExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                                   ExamOwner* owner, const QString& programFolder)
    : TFixedWaveExam(std::move(port), std::move(instrument), owner), programFolder_(programFolder) {
    ExamKind = ekPhotometric;
    // The data file gets the address of the run's data, so loading and saving work on the readings
    // this run holds.
    DataFile = std::make_unique<TPhotometricExamFile>(&Data);
    DataFile->SetProgramFolder(programFolder_);
    // Without a program folder no journal folder is set; otherwise journals go to that folder's
    // temp directory.
    if (!programFolder_.isEmpty()) SetJournalFolder(ProgramFolder(programFolder_).tempDir());
    LoadDefaults();
}

bool TPhotometricExam::DescribeJournal(TJournalHeader& header) const {
    DescribePhotometricJournal(Param, header);
    return true;
}

TPhotometricExam::~TPhotometricExam() { Release(); }

void TPhotometricExam::LoadDefaults() {
    // Without an instrument or its profile, the defaults are built for zero cells.
    const int cells = Instrument && Instrument->Profile ? Instrument->Profile->CellCount : 0;
    SetParam(TPhotometricParam::Defaults(profileTypeId(), cells, programFolder_));
}

void TPhotometricExam::SetParam(const TPhotometricParam& param) {
    Param = param;
    PrepareSetup();
    DataMode = Param.ResultType;
    // The data's lock is held while its result mode changes.
    auto l = Data->lock();
    Data->SetDataMode(Param.ResultType);
}

void TPhotometricExam::PrepareSetup() {
    Setup.Waves = Param.Waves;
    Setup.SampleCells = Param.SampleCells;
    // Correction cells come from SetCorrectionCells, not from the record, so a new record leaves
    // them as they were.
    Setup.CorrectionCells = correctionCells_;
    Setup.FirstSampleCell = Param.FirstSampleCell;
    Setup.ReferCellNo = Param.ReferCellNo;
    Setup.ScanSpeed = Param.ScanSpeed;
    Setup.ReferScanRepeat = Param.ReferScanRepeat;
    Setup.ResultType = Param.ResultType;
}

std::vector<QString> TPhotometricExam::FormulaTexts() const {
    std::vector<QString> texts;
    for (const TFormula& f : Param.Formulas) texts.push_back(f.Content);
    return texts;
}

bool TPhotometricExam::LoadFromFile(const QString& fileName) {
    Data->Clear();
    if (!DataFile->LoadFromFile(fileName)) return false;
    TPhotometricParam loaded;
    if (DataFile->GetParams(loaded)) SetParam(loaded);
    // The wave count is set even when the file gave no parameters; it then comes from the record
    // the run already had.
    Data->SetWaveCount(static_cast<int>(Param.Waves.size()));
    ForceReference = true;
    return true;
}

bool TPhotometricExam::SaveToFile(const QString& fileName, const TPhotometricParam& param,
                                  const TExamPointList& points) {
    // The record passed in, not the run's Param, goes into the file's parameter block.
    DataFile->SetParams(param);
    return DataFile->SaveToFile(fileName, points);
}

}  // namespace absorbix
