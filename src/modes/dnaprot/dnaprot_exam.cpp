/*
 * Runs DNA/protein measurements on top of the fixed-wave exam. SetParam is the one place where the
 * parameters reach the run setup and the data mode, which it sets on both the exam and Data, the
 * latter under Data's lock. The constructor attaches the record file and, when a program folder is
 * known, the journal folder, and then applies the defaults. LoadFromFile replaces Data's points
 * and the parameters with a saved record and forces a new reference.
 */
#include "modes/dnaprot/dnaprot_exam.h"

#include "modes/dnaprot/dnaprot_journal.h"
#include "modes/dnaprot/dnaprot_method.h"
#include "modes/dnaprot/dnaprot_record_file.h"
#include "records/file_error.h"
#include "records/program_folder.h"

namespace absorbix {

// With WlRevise on and exactly three wavelengths, every third reading (index 2, 5, 8, and so on)
// is a background reading; in every other case no reading is.
bool IsDNAProtBackground(const TDNAProtParam& p, int index) {
    const int n = static_cast<int>(p.Waves.size());
    return p.WlRevise && n == 3 && index >= 0 && index % n == 2;
}

TDNAProtExam::TDNAProtExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                           ExamOwner* owner, const QString& programFolder)
    : TFixedWaveExam(std::move(port), std::move(instrument), owner), programFolder_(programFolder) {
    ExamKind = ekDNAProt;
    DataFile = std::make_unique<TDNAProtExamFile>(&Data);
    DataFile->SetProgramFolder(programFolder_);
    // The journal folder is set only when a program folder was given.
    if (!programFolder_.isEmpty()) SetJournalFolder(ProgramFolder(programFolder_).tempDir());
    LoadDefaults();
}

TDNAProtExam::~TDNAProtExam() { Release(); }

bool TDNAProtExam::DescribeJournal(TJournalHeader& header) const {
    DescribeDNAProtJournal(Param, header);
    return true;
}

void TDNAProtExam::LoadDefaults() {
    // The cell count falls back to 0 when there is no instrument or no profile.
    const int cells = Instrument && Instrument->Profile ? Instrument->Profile->CellCount : 0;
    SetParam(TDNAProtParam::Defaults(profileTypeId(), cells, programFolder_));
}

void TDNAProtExam::SetParam(const TDNAProtParam& param) {
    Param = param;
    PrepareSetup();
    DataMode = Param.ResultType;
    auto l = Data->lock();
    Data->SetDataMode(Param.ResultType);
}

void TDNAProtExam::PrepareSetup() {
    Setup.Waves = Param.Waves;
    Setup.SampleCells = Param.SampleCells;
    // The correction cells come from the exam's own state, not from Param.
    Setup.CorrectionCells = correctionCells_;
    Setup.FirstSampleCell = Param.FirstSampleCell;
    Setup.ReferCellNo = Param.ReferCellNo;
    Setup.ScanSpeed = Param.ScanSpeed;
    Setup.ReferScanRepeat = Param.ReferScanRepeat;
    Setup.ResultType = Param.ResultType;
}

std::vector<QString> TDNAProtExam::FormulaTexts() const {
    std::vector<QString> texts;
    for (const TDNAProtConcFormula& f : Param.Formulas) texts.push_back(f.Content);
    return texts;
}

bool TDNAProtExam::IsBackgroundReading(int index) const { return IsDNAProtBackground(Param, index); }

bool TDNAProtExam::LoadFromFile(const QString& fileName) {
    TDNAProtRecord record;
    try {
        // The record is read before Data is cleared, so a file error returns false with the
        // current data untouched.
        record = LoadDNAProtRecord(fileName, programFolder_);
    } catch (const ExamFileError&) {
        return false;
    }
    Data->Clear();
    {
        auto l = Data->lock();
        Data->Points = record.Points;
        if (record.AcquiredAt.isValid()) Data->SetEndTime(record.AcquiredAt);
    }
    SetParam(record.Param);
    // The wave count is set after SetParam, from the loaded wavelengths.
    Data->SetWaveCount(static_cast<int>(Param.Waves.size()));
    ForceReference = true;
    return true;
}

// Writes the given parameters, not the exam's own Param.
bool TDNAProtExam::SaveToFile(const QString& fileName, const TDNAProtParam& param, const TExamPointList& points) {
    DataFile->SetParams(param);
    return DataFile->SaveToFile(fileName, points);
}

}  // namespace absorbix
