/*
 * Drives the pesticide run on the fixed-wavelength base. The parameters are kept in Param and
 * copied into Setup by PrepareSetup, which SetParam calls on every change. BuildQueue turns Setup
 * into the command queue for the model's scheme. CompletePoint tags each reading with its cell,
 * and LoadFromFile replaces the readings and the parameters together.
 */
#include "modes/pesticide/pesticide_exam.h"

#include <algorithm>

#include "modes/pesticide/pesticide_record_file.h"
#include "records/file_error.h"

namespace absorbix {

TPesticideExam::TPesticideExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                               ExamOwner* owner, const QString& programFolder)
    : TFixedWaveExam(std::move(port), std::move(instrument), owner), programFolder_(programFolder) {
    ExamKind = ekPesticide;
    DataFile = std::make_unique<TPesticideExamFile>(&Data);
    DataFile->SetProgramFolder(programFolder_);
    // Comes last, so that programFolder_ and the data file are in place before the defaults are
    // applied through SetParam.
    LoadDefaults();
}

TPesticideExam::~TPesticideExam() { Release(); }

void TPesticideExam::LoadDefaults() {
    SetParam(TPesticideParam::Defaults(profileTypeId(), HolderCells(), programFolder_));
}

void TPesticideExam::SetParam(const TPesticideParam& param) {
    Param = param;
    PrepareSetup();
    DataMode = Param.ResultType;
    // The data object is changed only while its lock is held.
    auto l = Data->lock();
    Data->SetDataMode(Param.ResultType);
}

int32_t TPesticideExam::RunWavelength() const {
    if (!Instrument || !Instrument->Profile) return Param.Wavelength;
    const int32_t low = Instrument->Profile->WaveMin * 10;
    const int32_t high = Instrument->Profile->WaveMax * 10;
    // std::clamp requires low not to be above high, so a reversed profile range leaves the
    // wavelength as it is. For example, a range of 190 to 1100 nm gives 1900..11000: 4100 stays
    // and 1500 becomes 1900.
    if (low > high) return Param.Wavelength;
    return std::clamp(Param.Wavelength, low, high);
}

void TPesticideExam::PrepareSetup() {
    Setup.Waves = {RunWavelength()};
    Setup.SampleCells = Param.SampleCells;
    Setup.FirstSampleCell = Param.FirstSampleCell;
    Setup.ReferCellNo = Param.ReferCellNo;
    Setup.ScanSpeed = Param.ScanSpeed;
    Setup.ReferScanRepeat = Param.ReferScanRepeat;
    Setup.ResultType = Param.ResultType;
}

bool TPesticideExam::ReferenceNeeded() const {
    // Only the copied reference of a cell changer may be reused.
    if (Scheme() != TFixedWaveScheme::ReferenceCopies) return true;
    return TFixedWaveExam::ReferenceNeeded();
}

void TPesticideExam::BuildQueue() {
    // Setup holds the wavelength once PrepareSetup has run; otherwise it is worked out here.
    const int wave = Setup.Waves.empty() ? RunWavelength() : Setup.Waves.front();
    auto simple = [&](TCmdKind kind, uint8_t param1 = 0) {
        TExamCmd c = TProtocol::Simple(kind);
        c.bytes[1] = param1;
        Enqueue(c);
    };
    auto cellAt = [&](TCmdKind kind, int cell) {
        TExamCmd c;
        if (kind == ctSetReferCellPos)
            Protocol.MakeSetReferCellPos(c, static_cast<uint8_t>(cell));
        else
            Protocol.MakeSetSampleCellPos(c, static_cast<uint8_t>(cell));
        Enqueue(c);
    };
    auto waveAndMeasure = [&](TCmdKind measure) {
        TExamCmd c;
        Protocol.MakeSetWaveLength(c, static_cast<uint16_t>(wave));
        Enqueue(c);
        simple(ctGetWaveLength);
        simple(measure);
    };
    const std::vector<int32_t>& cells = Setup.SampleCells;
    switch (Scheme()) {
    case TFixedWaveScheme::ZeroSet:
        // Without sample cells nothing is queued, not even the speed.
        if (cells.empty()) return;
        simple(ctSetSpeed, Setup.ScanSpeed);
        simple(ctPromptReference);
        for (int cell : cells) {
            cellAt(ctSetSampleCellPos, cell);
            simple(ctGetSampleCellPos);
            waveAndMeasure(ctPercentT);
        }
        simple(ctPromptSample);
        for (int cell : cells) {
            cellAt(ctSetSampleCellPos, cell);
            simple(ctGetSampleCellPos);
            waveAndMeasure(ctSingleExam);
            simple(ctFormulaCalc);
        }
        break;
    case TFixedWaveScheme::ReferenceCopies: {
        if (cells.empty()) return;
        simple(ctSetSpeed, Setup.ScanSpeed);
        // The reference is read in cell HolderCells(), copied for all the sample cells, and the
        // zeroing is ended before the samples are read.
        if (ReferenceThisRun()) {
            cellAt(ctSetSampleCellPos, HolderCells());
            simple(ctGetSampleCellPos);
            waveAndMeasure(ctPercentT);
            TExamCmd copy;
            Protocol.MakeCopyReference(copy, static_cast<uint8_t>(cells.size()), 1);
            Enqueue(copy);
            simple(ctZeroingDone);
        }
        for (int cell : cells) {
            cellAt(ctSetSampleCellPos, cell);
            simple(ctGetSampleCellPos);
            waveAndMeasure(ctDoubleExam);
        }
        break;
    }
    default:
        simple(ctSetSpeed, Setup.ScanSpeed);
        cellAt(ctSetReferCellPos, Setup.ReferCellNo);
        waveAndMeasure(ctPercentT);
        cellAt(ctSetSampleCellPos, Setup.FirstSampleCell);
        // Without a cell changer only the one sample place at FirstSampleCell is read.
        waveAndMeasure(capabilities().DoubleMeasurement ? ctDoubleExam : ctSingleExam);
        break;
    }
}

void TPesticideExam::CompletePoint(int index) {
    const TFixedWaveScheme scheme = Scheme();
    // For the other schemes the reading's Time is set to the sample place here, and an index
    // outside the readings is ignored; the two cell-changer schemes use the base's completion.
    if (scheme != TFixedWaveScheme::ZeroSet && scheme != TFixedWaveScheme::ReferenceCopies) {
        auto l = Data->lock();
        if (TExamData::InRange(index, Data->Points))
            Data->Points[static_cast<size_t>(index)].Time = Setup.FirstSampleCell;
        return;
    }
    TFixedWaveExam::CompletePoint(index);
}

bool TPesticideExam::LoadFromFile(const QString& fileName) {
    TPesticideRecord record;
    try {
        // The file is read into a local record first, so a failed load returns before the run's
        // data or parameters change.
        record = LoadPesticideRecord(fileName, programFolder_);
    } catch (const ExamFileError&) {
        return false;
    }
    {
        auto l = Data->lock();
        Data->Clear();
        Data->Points = record.Points;
    }
    // Comes after the locked block closes, since SetParam locks the data itself.
    SetParam(record.Param);
    Data->SetWaveCount(1);
    // The next run measures its reference again instead of reusing one.
    ForceReference = true;
    return true;
}

bool TPesticideExam::SaveToFile(const QString& fileName, const TPesticideParam& param, const TExamPointList& points) {
    // Saves the parameters and points passed in, not the run's own.
    DataFile->SetParams(param);
    return DataFile->SaveToFile(fileName, points);
}

}  // namespace absorbix
