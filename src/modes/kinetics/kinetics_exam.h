#pragma once
// The kinetics run: a time scan at one wavelength. It measures the
// reference once (or takes it from the stored zeroing), then the sample at
// t = 0, TimeInternal, 2 TimeInternal, ... <= TimeCount for one or several
// cells: at every time point one measuring command followed by a wait that
// ends TimeInternal seconds after that command went out. Every new point
// is posted to the owner as WM_EXAM_POINT with wParam its time in seconds
// and lParam the display value x 100000 truncated toward zero (`value`
// carries the display value itself).
//
// The points are prepared before the queue runs (TKineticsExamData):
//   BaselinePerCell  modes Abs and T%: from the stored zeroing, per cell;
//                    mode E: one block of time points per cell
//   ReferenceCopies  one block per cell; the reference pass measures in the
//                    holder's last place, once per cell, and every answer
//                    sets the reference of all points
//   SingleCell       one block; the reference is measured in ReferCellNo,
//                    or, for a model that measures a wavelength whole
//                    (TModelCapabilities::WholeWavelengthSteps), in place 1
//                    with the dark reading of the black block.

#include <QString>
#include <memory>
#include <optional>

#include "instrument/exam.h"
#include "modes/kinetics/kinetics_exam_data.h"
#include "modes/kinetics/kinetics_exam_file.h"
#include "modes/kinetics/kinetics_param.h"

namespace absorbix {

class TKineticsExam : public TExam {
public:
    TKineticsExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner,
                  const QString& programFolder = {});
    ~TKineticsExam() override;

    // Defaults for the instrument (ReferCellNo, KinetFileName).
    void LoadDefaults();
    // Copies the record and nothing else.
    void SetParam(const TKineticsExamParam& param);
    void GetParam(TKineticsExamParam& param) const { param = Param; }
    const TKineticsExamParam& GetParam() const { return Param; }
    bool SetForceReference(bool flag) {
        ForceReference = flag;
        return true;
    }
    // The stored zeroing the points of a zeroing-per-cell model come from.
    void SetZeroing(const TKineticsZeroing& zeroing) { KineticsData().SetZeroing(zeroing); }

    void SetRunOption(uint8_t option) override { PositionSample = option; }
    void BuildQueue() override;
    void BuildEnergyQueue() override;
    void PointStored(int index) override;
    bool Start() override;
    // The next run of a series, at once (a kinetics restart has no pause).
    bool Restart() override;
    void RestoreReference() override;

    // Loads a .knd file into the run's data and parameters; false for a
    // missing file or one without the data-file magic. Raises ExamFileError
    // for a damaged one.
    bool LoadFromFile(const QString& fileName) override;
    using TExam::SaveToFile;
    bool SaveToFile(const QString& fileName, const TKineticsExamParam& param, const TExamPointList& points);

    TKineticsExamData& KineticsData() const { return static_cast<TKineticsExamData&>(*Data); }
    // Points per cell of the current parameters.
    int TimePointCount() const { return TKineticsExamData::TimePointCount(Param.TimeInternal, Param.TimeCount); }
    // Cells whose points a run prepares: the sample cells of a multi-cell
    // model, else one.
    int PreparedCellCount() const;

    // ---- fields ----
    TKineticsExamParam Param;
    bool ReferenceDone = false;
    bool ForceReference = false;
    uint8_t PositionSample = 0;
    std::unique_ptr<TKineticsExamFile> DataFile;

protected:
    bool DescribeJournal(TJournalHeader& header) const override;

private:
    // At every time point: one measuring command, then the wait.
    void QueueTimeLoop(TCmdKind measure);
    void QueueCmd(TCmdKind kind, uint8_t param1 = 0);
    void QueueCellPosition(TCmdKind kind, int cell);
    void QueueWaveLength();
    // Each cell of SampleCells: position, confirm, time loop; ctCellDone
    // between two cells.
    void QueueCellPasses(TCmdKind measure);
    int CellCount() const;
    uint8_t WaveType() const;
    // Clears the points and prepares them for the model and mode.
    void PreparePoints();
    void BuildRunQueue();

    QString programFolder_;
};

}  // namespace absorbix
