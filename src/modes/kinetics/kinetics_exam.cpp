/*
 * Drives a kinetics run. It turns the parameters into a queue of instrument commands that measures
 * each chosen cell at one wavelength at fixed time steps, and the base exam executes that queue.
 * Start and Restart prepare the point storage, decide whether the reference must be measured and
 * then build the queue, in that order, because the builders read ReferenceDone. The queue's shape
 * follows the model's cell scheme and whether the data mode is energy. Stored points are posted to
 * the owner one at a time.
 */
#include "modes/kinetics/kinetics_exam.h"

#include <algorithm>

#include "modes/kinetics/kinetics_journal.h"
#include "modes/kinetics/kinetics_timing.h"
#include "records/program_folder.h"

namespace absorbix {

TKineticsExam::TKineticsExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                             ExamOwner* owner, const QString& programFolder)
    : TExam(std::move(port), std::move(instrument), owner), programFolder_(programFolder) {
    ExamKind = ekKinetics;
    // Data is made before DataFile, which is given its address.
    Data = std::make_unique<TKineticsExamData>(0);
    DataFile = std::make_unique<TKineticsExamFile>(&Data);
    DataFile->SetProgramFolder(programFolder_);
    // Without a program folder, no journal folder is set.
    if (!programFolder_.isEmpty()) SetJournalFolder(ProgramFolder(programFolder_).tempDir());
    LoadDefaults();
}

TKineticsExam::~TKineticsExam() { Release(); }

bool TKineticsExam::DescribeJournal(TJournalHeader& header) const {
    DescribeKineticsJournal(Param, header);
    return true;
}

int TKineticsExam::CellCount() const {
    // 0 when there is no instrument or no profile; WaveType below falls back the same way.
    return Instrument && Instrument->Profile ? Instrument->Profile->CellCount : 0;
}

uint8_t TKineticsExam::WaveType() const {
    return Instrument && Instrument->Profile ? Instrument->Profile->WaveType : 0;
}

void TKineticsExam::LoadDefaults() {
    SetParam(TKineticsExamParam::Defaults(profileTypeId(), CellCount(), programFolder_));
}

void TKineticsExam::SetParam(const TKineticsExamParam& param) { Param = param; }

int TKineticsExam::PreparedCellCount() const {
    // A multi-cell model counts the chosen sample cells, possibly 0; any other model gets one
    // block.
    return capabilities().MultiCell() ? static_cast<int>(Param.SampleCells.size()) : 1;
}

// ------------------------------------------------------------------- queues

void TKineticsExam::QueueCmd(TCmdKind kind, uint8_t param1) {
    TExamCmd c = TProtocol::Simple(kind);
    // param1 goes into byte 1 of the simple command, for example the scan speed for ctSetSpeed.
    c.bytes[1] = param1;
    Enqueue(c);
}

void TKineticsExam::QueueCellPosition(TCmdKind kind, int cell) {
    TExamCmd c;
    if (kind == ctSetReferCellPos)
        Protocol.MakeSetReferCellPos(c, static_cast<uint8_t>(cell));
    else
        Protocol.MakeSetSampleCellPos(c, static_cast<uint8_t>(cell));
    Enqueue(c);
}

void TKineticsExam::QueueWaveLength() {
    TExamCmd set;
    Protocol.MakeSetWaveLength(set, static_cast<uint16_t>(Param.WaveLength));
    Enqueue(set);
}

void TKineticsExam::QueueTimeLoop(TCmdKind measure) {
    // The wait's byte holds the interval; records from outside are brought
    // into 1 ... 60 s when they are loaded (kinetics_timing.h).
    const uint8_t interval = static_cast<uint8_t>(std::clamp<int>(Param.TimeInternal, 1, 255));
    const int n = TimePointCount();
    // Each time point queues a measurement followed by a wait, so 3 points give measure, wait,
    // measure, wait, measure, wait.
    for (int i = 0; i < n; ++i) {
        QueueCmd(measure);
        TExamCmd wait;
        Protocol.MakeWait(wait, interval);
        Enqueue(wait);
    }
}

void TKineticsExam::QueueCellPasses(TCmdKind measure) {
    const auto& cells = Param.SampleCells;
    for (size_t i = 0; i < cells.size(); ++i) {
        // ctCellDone only separates cells: cells {2, 3} give position 2 with its time loop, then
        // ctCellDone, then position 3 with its time loop.
        if (i > 0) QueueCmd(ctCellDone);
        QueueCellPosition(ctSetSampleCellPos, cells[i]);
        QueueCmd(ctGetSampleCellPos);
        QueueTimeLoop(measure);
    }
}

void TKineticsExam::BuildQueue() {
    const TModelCapabilities caps = capabilities();
    const TCellScheme scheme = caps.Cells;
    // A multi-cell scheme with no sample cells leaves the queue empty.
    if (scheme != TCellScheme::SingleCell && Param.SampleCells.empty()) return;

    if (scheme == TCellScheme::BaselinePerCell) {
        // The references come with the points from the stored zeroing.
        QueueCmd(ctSetSpeed, Param.ScanSpeed);
        if (PositionSample == 1) QueueCmd(ctPromptSample);
        QueueCellPasses(ctSingleExam);
    } else if (scheme == TCellScheme::ReferenceCopies) {
        QueueCmd(ctSetSpeed, Param.ScanSpeed);
        // The reference pass sets the sample position to the cell numbered CellCount() and takes
        // one %T reading per sample cell before ctZeroingDone.
        if (!ReferenceDone) {
            QueueCellPosition(ctSetSampleCellPos, CellCount());
            QueueCmd(ctGetSampleCellPos);
            for (size_t i = 0; i < Param.SampleCells.size(); ++i) {
                QueueWaveLength();
                QueueCmd(ctGetWaveLength);
                QueueCmd(ctPercentT);
            }
            QueueCmd(ctZeroingDone);
        }
        QueueCellPasses(ctSingleExam);
    } else if (caps.WholeWavelengthSteps) {
        // The wavelength is set by hand, and the reference is measured whole
        // with the dark reading of the black block.
        if (PositionSample == 1) QueueWaveLength();
        if (!ReferenceDone) {
            QueueCellPosition(ctSetReferCellPos, 1);
            QueueCmd(ctPercentT);
            QueueCmd(ctPromptBlack);
            QueueCmd(ctBlackExam);
        }
        if (PositionSample == 1) QueueCellPosition(ctSetSampleCellPos, 1);
        QueueTimeLoop(ctSingleExam);
    } else {
        QueueCmd(ctSetSpeed, Param.ScanSpeed);
        // When Restart has set ReferenceDone, these reference steps are left out and the restored
        // reference points serve instead.
        if (!ReferenceDone) {
            QueueCellPosition(ctSetReferCellPos, Param.ReferCellNo);
            QueueWaveLength();
            QueueCmd(ctGetWaveLength);
            QueueCmd(ctPercentT);
        }
        if (PositionSample == 1) QueueCellPosition(ctSetSampleCellPos, Param.SampleCell);
        // WaveType 1 measures with ctDoubleExam; any other value measures with ctSingleExam.
        QueueTimeLoop(WaveType() == 1 ? ctDoubleExam : ctSingleExam);
    }
}

void TKineticsExam::BuildEnergyQueue() {
    const TModelCapabilities caps = capabilities();
    const TCellScheme scheme = caps.Cells;
    if (scheme != TCellScheme::SingleCell && Param.SampleCells.empty()) return;
    QueueCmd(ctSetSpeed, Param.ScanSpeed);
    // The energy queue measures no reference. A multi-cell model sets the wavelength once, then
    // passes every cell with ctDoubleExam, with a prompt first only for BaselinePerCell.
    if (scheme != TCellScheme::SingleCell) {
        QueueWaveLength();
        QueueCmd(ctGetWaveLength);
        if (scheme == TCellScheme::BaselinePerCell && PositionSample == 1) QueueCmd(ctPromptSample);
        QueueCellPasses(ctDoubleExam);
    } else if (caps.WholeWavelengthSteps) {
        if (PositionSample == 1) {
            QueueWaveLength();
            QueueCellPosition(ctSetSampleCellPos, 1);
        }
        QueueTimeLoop(ctSingleExam);
    } else {
        QueueWaveLength();
        QueueCmd(ctGetWaveLength);
        if (PositionSample == 1) QueueCellPosition(ctSetSampleCellPos, Param.SampleCell);
        QueueTimeLoop(WaveType() == 1 ? ctDoubleExam : ctSingleExam);
    }
}

void TKineticsExam::BuildRunQueue() {
    ClearQueue();
    if (Param.ResultType == dmEnergy)
        BuildEnergyQueue();
    else
        BuildQueue();
}

// ---------------------------------------------------------------- lifecycle

void TKineticsExam::PreparePoints() {
    TKineticsExamData& d = KineticsData();
    d.Clear();
    const bool zeroingPerCell = capabilities().Cells == TCellScheme::BaselinePerCell;
    // Per-cell zeroing models keep their points tagged with the sample cell numbers, except in
    // energy mode.
    if (zeroingPerCell && Param.ResultType != dmEnergy) {
        d.PrepareCellTimePoints(Param.TimeInternal, Param.TimeCount,
                                std::vector<int>(Param.SampleCells.begin(), Param.SampleCells.end()));
        return;
    }
    // One block of time points per measured cell; every single-cell model,
    // whatever its number, gets one block.
    if (PreparedCellCount() > 0) d.PrepareTimePoints(Param.TimeInternal, Param.TimeCount, PreparedCellCount());
}

bool TKineticsExam::Start() {
    ClearQueue();
    PointIndex = 0;
    PreparePoints();
    // The points were just prepared without references: a model with a
    // reference pass measures it (a kept reference would make every ratio
    // one against 0).
    ReferenceDone = false;
    DataMode = Param.ResultType;
    // ReferenceDone must be set before this call, because the queue builders read it to decide
    // whether to queue the reference.
    BuildRunQueue();
    return TExam::Start();
}

bool TKineticsExam::Restart() {
    TKineticsExamData& d = KineticsData();
    const bool energy = Param.ResultType == dmEnergy;
    // Per-cell zeroing runs and energy runs always start from fresh points, and ReferenceDone is
    // left as it was.
    if (capabilities().Cells == TCellScheme::BaselinePerCell || energy) {
        PreparePoints();
    } else {
        bool haveSaved;
        {
            auto l = d.lock();
            haveSaved = !d.SavedPoints.empty();
        }
        // The saved reference is reused only when TestReferTimes is 1, no reference is forced and
        // saved points exist; otherwise it is measured again.
        if (Param.TestReferTimes != 1 || ForceReference || !haveSaved) {
            PreparePoints();
            ReferenceDone = false;
        } else {
            ReferenceDone = true;
            {
                auto l = d.lock();
                // The count is reset under the data lock; the data is then cleared and the saved
                // reference points are put back, so the new queue skips the reference.
                d.ResetCount();
            }
            d.Clear();
            RestoreReference();
        }
    }
    DataMode = Param.ResultType;
    BuildRunQueue();
    return TExam::Restart();
}

void TKineticsExam::RestoreReference() { Data->RestoreSavedPoints(); }

void TKineticsExam::PointStored(int index) {
    // Data modes numbered above dmEnergy post nothing. A point is posted, with its time, scaled
    // value, raw value and index, only when PointValue finds it.
    if (Param.ResultType > dmEnergy) return;
    float value = 0;
    int time = 0;
    if (KineticsData().PointValue(index, Param.ResultType, value, time))
        post(WM_EXAM_POINT, time, ScaledValue(value), value, index);
}

// -------------------------------------------------------------------- files

bool TKineticsExam::LoadFromFile(const QString& fileName) {
    // Cleared first, so a file that fails to load leaves no points.
    Data->Clear();
    if (!DataFile->LoadFromFile(fileName)) return false;
    TKineticsExamParam loaded;
    // Parameters are applied only when the file has them, after LimitKineticsTiming brings the
    // timing into range; the points are replayed either way.
    if (DataFile->GetParams(loaded)) {
        LimitKineticsTiming(loaded);
        SetParam(loaded);
    }
    ReplayPoints();
    return true;
}

bool TKineticsExam::SaveToFile(const QString& fileName, const TKineticsExamParam& param,
                               const TExamPointList& points) {
    // The given parameters go to the file object, not through SetParam.
    DataFile->SetParams(param);
    return DataFile->SaveToFile(fileName, points);
}

}  // namespace absorbix
