#pragma once
// Base of the runs that read samples at a few fixed wavelengths
// (photometric; later quantitative, DNA/protein, pesticide, acidity). A mode
// fills the setup from its parameter record and names its formulas; the
// queue, the references and the reading reports are common.
//
// Queues by how the model handles cells and wavelengths (capabilities()):
//   ZeroSet            (baseline per cell) no reference pass: each sample
//                      cell's readings start from the stored zero set
//                      (PrepareCells); optional sample prompt, then per cell:
//                      cell, confirm, per wavelength set, confirm, single.
//   ReferenceCopies    reference pass in the holder's last place when
//                      needed, copied for every cell (ctCopyReference),
//                      zeroing done; per cell: cell, confirm, per wavelength
//                      set, confirm, double.
//   WholeWavelength    per wavelength: set it; when needed reference place 1,
//                      %T, black block prompt and dark reading; sample place
//                      1, single. No speed.
//   StoredReference    (cell correction on, place-0 reference) speed 1; when
//                      needed reference place 0 and a %T pass; the reference
//                      copied for the chosen cells (ctCopyStoredReference);
//                      per chosen cell: cell, per wavelength set, confirm,
//                      single.
//   SingleCell         speed; when needed reference place ReferCellNo and a
//                      %T pass; with the sample flag the sample place; per
//                      wavelength set, confirm, measure (single or double by
//                      the profile).
// Every sample ends with ctFormulaCalc. A reference is needed on the first
// run, with "Repeat" reference tests, or when forced.
//
// Readings are counted on from one run to the next: the first sample
// reading of a run completes the first point the run adds, so later runs
// never overwrite earlier ones. A run without a reference pass of its own
// reuses the last measured reference (RestoreReference), except with the zero
// set or the stored-reference copy, which bring their own.
//
// Messages: WM_EXAM_POINT (wParam wavelength, lParam the single-precision
// bits, value the reading, index the point), WM_EXAM_FORMULA (wParam formula
// index, lParam bits, value, index the sample's first point; value not a
// number and lParam 0 when the formula has no value). The point's Time holds
// the cell it was measured in (0 without a cell changer).

#include <QString>
#include <vector>

#include "instrument/exam.h"
#include "modes/fixed_wave/fixed_wave_exam_data.h"

namespace absorbix {

enum class TFixedWaveScheme { ZeroSet, ReferenceCopies, WholeWavelength, StoredReference, SingleCell };

// The scheme of a model; `cellCorrectionOn` is the program-wide switch.
TFixedWaveScheme FixedWaveSchemeOf(const TModelCapabilities& caps, bool cellCorrectionOn);

struct TFixedWaveSetup {
    std::vector<int32_t> Waves;        // tenths of nm, in measuring order
    std::vector<int32_t> SampleCells;  // cell-changer schemes
    std::vector<int32_t> CorrectionCells;  // StoredReference: the cells chosen for this run
    int FirstSampleCell = 2;
    int ReferCellNo = 1;
    uint8_t ScanSpeed = 0;
    bool ReferScanRepeat = false;
    uint8_t ResultType = 0;  // 0 Abs, 1 T%
    // The cell-changer schemes (ZeroSet, ReferenceCopies) set the speed
    // first; ReferenceCopies measures its samples with ctDoubleExam.
    bool SpeedWithCellChanger = true;
    TCmdKind CopiedReferenceMeasure = ctDoubleExam;
};

// The zero set a ZeroSet run starts from.
struct TZeroSet {
    TExamPointList Points;  // per cell, per wavelength
    std::vector<int> Cells;
    std::vector<int> Waves;
};

class TFixedWaveExam : public TExam {
public:
    TFixedWaveExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner);
    ~TFixedWaveExam() override;

    void SetForceReference(bool flag) { ForceReference = flag; }
    // The cells chosen for a run with cell correction (StoredReference
    // scheme); a mode that offers the correction keeps them for its setup.
    virtual void SetCorrectionCells(const std::vector<int32_t>& cells) {}
    // 1: a run the user started (the sample is placed or asked for first);
    // 0: an automatic repeat.
    void SetRunOption(uint8_t option) override { SamplePrompt = option; }

    TFixedWaveScheme Scheme() const;
    // Whether the next Start measures a reference.
    virtual bool ReferenceNeeded() const;
    void BuildQueue() override;
    // Starts a run: counts it, clears everything when forced, prepares the
    // references and builds the queue. Used for the first and every later
    // run (the worker of a finished run takes it up).
    bool Start() override;
    bool Restart() override { return Start(); }
    void Stop() override;
    void Reset() override;
    void RestoreReference() override;
    void PrepareCells(const std::vector<int>& cells) override;
    // The reading's cell goes into its Time.
    void CompletePoint(int index) override;
    void PointStored(int index) override;
    void ProceedFormulaCalc(const TExamCmd& cmd) override;
    void ReplayPoints() override;

    // The zero set of the mode (program-wide tables).
    virtual TZeroSet ZeroSet() const;
    // Whether the zero set was measured at the run's wavelengths and holds
    // every sample cell (ZeroSet scheme).
    bool ZeroSetFits() const;

    // Value of formula `text` for the sample whose last reading is reading
    // k - 1: letter L reads reading k + L - n; a letter not below n has no
    // reading.
    std::optional<double> FormulaValue(const QString& text, int k) const;

    TFixedWaveExamData& WaveData() const { return static_cast<TFixedWaveExamData&>(*Data); }
    // The first point the current (or last) run completes; set by Start on
    // the owner's thread before the worker runs.
    int RunStart() const { return runStart_; }

    // ---- fields ----
    TFixedWaveSetup Setup;
    bool ForceReference = true;
    uint8_t SamplePrompt = 1;

protected:
    // The mode's formula texts, in column order.
    virtual std::vector<QString> FormulaTexts() const { return {}; }
    virtual int FormulaAlphabet() const;
    // Fills Setup from the mode's parameters before a run.
    virtual void PrepareSetup() {}
    // Whether the run being started measures its reference (after Start).
    bool ReferenceThisRun() const { return referenceThisRun_; }
    // Places in the instrument's cell holder.
    int HolderCells() const { return CellCount(); }
    // Posts the reading at point `index` (no cell bookkeeping), unless the
    // mode keeps it to itself.
    void PostReading(int index);
    // Whether the reading at point `index` is reported to the owner (a
    // background reading is measured for the formulas only).
    virtual bool ReadingShown(int index) const { return true; }
    // A sample reading completed point `index` (its cell set), before it is
    // posted.
    virtual void ReadingComplete(int index) {}

private:
    void Queue(TCmdKind kind, uint8_t param1 = 0);
    void QueueCell(TCmdKind kind, int cell);
    void QueueWave(int wave);
    int CellCount() const;
    // Cells measured in this run, one per sample, in order.
    std::vector<int32_t> RunCells() const;

    bool referenceThisRun_ = true;
    int runStart_ = 0;
    std::vector<int32_t> runCells_;
};

}  // namespace absorbix
