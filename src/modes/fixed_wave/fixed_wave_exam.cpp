/*
 * Runs a fixed-wavelength measurement. It picks a cell scheme from the model's capabilities and
 * the cell-correction flag, turns the setup into a command queue, and turns stored points into
 * posted readings and formula values. Start fixes where this run's points begin (runStart_) and
 * which cell each sample belongs to (runCells_), and decides whether to measure a reference. It
 * then builds the queue and, when no reference is measured, restores the last reference block
 * before handing over to TExam::Start. As points arrive, CompletePoint stamps each with its cell
 * and PointStored posts it; a formula-calc command evaluates the formulas over the last n points.
 * Stop forces a reference on the next run.
 */
#include "modes/fixed_wave/fixed_wave_exam.h"

#include <algorithm>

#include "instrument/instrument_tables.h"
#include "modes/fixed_wave/wave_formula.h"

namespace absorbix {

// Order decides ties: the two cell schemes come before whole-wavelength stepping, which comes
// before the stored reference. The stored reference needs both correction on and a model that
// places a zero reference.
TFixedWaveScheme FixedWaveSchemeOf(const TModelCapabilities& caps, bool cellCorrectionOn) {
    if (caps.Cells == TCellScheme::BaselinePerCell) return TFixedWaveScheme::ZeroSet;
    if (caps.Cells == TCellScheme::ReferenceCopies) return TFixedWaveScheme::ReferenceCopies;
    if (caps.WholeWavelengthSteps) return TFixedWaveScheme::WholeWavelength;
    if (cellCorrectionOn && caps.Correction == TCorrectionScheme::PlaceZeroReference)
        return TFixedWaveScheme::StoredReference;
    return TFixedWaveScheme::SingleCell;
}

TFixedWaveExam::TFixedWaveExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                               ExamOwner* owner)
    : TExam(std::move(port), std::move(instrument), owner) {
    // A measurement leaves an initialized instrument ready for the next one.
    ReadyAfterRun = 1;
    Data = std::make_unique<TFixedWaveExamData>(0);
    Data->SetEndTime(QDateTime::currentDateTime());
}

TFixedWaveExam::~TFixedWaveExam() { Release(); }

int TFixedWaveExam::CellCount() const {
    return Instrument && Instrument->Profile ? Instrument->Profile->CellCount : 0;
}

int TFixedWaveExam::FormulaAlphabet() const { return kFormulaAlphabet; }

// CellCorrOn is read under the tables lock, and the lock is released before capabilities() is
// called.
TFixedWaveScheme TFixedWaveExam::Scheme() const {
    bool correction = false;
    {
        auto l = Tables().lock();
        correction = Tables().CellCorrOn;
    }
    return FixedWaveSchemeOf(capabilities(), correction);
}

// Start calls NextSample first, so on the first run the count is 1 and a reference is measured.
// After that, a reference is measured only when the setup repeats it on every run or after a Stop.
bool TFixedWaveExam::ReferenceNeeded() const {
    return Data->GetSampleCount() <= 1 || Setup.ReferScanRepeat || ForceReference;
}

// The cell owning each sample block, in order. Schemes not listed here measure one sample per run
// in cell 0.
std::vector<int32_t> TFixedWaveExam::RunCells() const {
    switch (Scheme()) {
    case TFixedWaveScheme::ZeroSet:
    case TFixedWaveScheme::ReferenceCopies: return Setup.SampleCells;
    case TFixedWaveScheme::StoredReference: return Setup.CorrectionCells;
    default: return {0};
    }
}

// ------------------------------------------------------------------- queues

void TFixedWaveExam::Queue(TCmdKind kind, uint8_t param1) {
    // A simple command whose first parameter byte is param1.
    TExamCmd c = TProtocol::Simple(kind);
    c.bytes[1] = param1;
    Enqueue(c);
}

void TFixedWaveExam::QueueCell(TCmdKind kind, int cell) {
    TExamCmd c;
    if (kind == ctSetReferCellPos)
        Protocol.MakeSetReferCellPos(c, static_cast<uint8_t>(cell));
    else
        Protocol.MakeSetSampleCellPos(c, static_cast<uint8_t>(cell));
    Enqueue(c);
}

void TFixedWaveExam::QueueWave(int wave) {
    TExamCmd c;
    Protocol.MakeSetWaveLength(c, static_cast<uint16_t>(wave));
    Enqueue(c);
}

// Each pass sets a wavelength, reads it back and measures, once per wavelength. With no
// wavelengths nothing is queued, so Start then skips RestoreReference. For example, SingleCell
// with two wavelengths and a reference queues: speed, reference cell, 2 × (wave, read-back, %T), 2
// × (wave, read-back, measure), then formula calc.
void TFixedWaveExam::BuildQueue() {
    const auto& waves = Setup.Waves;
    const int n = static_cast<int>(waves.size());
    const TFixedWaveScheme scheme = Scheme();
    const bool reference = referenceThisRun_;
    if (n == 0) return;
    auto pass = [&](TCmdKind measure) {
        for (int w : waves) {
            QueueWave(w);
            Queue(ctGetWaveLength);
            Queue(measure);
        }
    };
    switch (scheme) {
    case TFixedWaveScheme::ZeroSet: {
        // No reference pass in this scheme: each cell's reference comes from the zero set, loaded
        // by PrepareCells.
        if (Setup.SampleCells.empty()) return;
        if (Setup.SpeedWithCellChanger) Queue(ctSetSpeed, Setup.ScanSpeed);
        if (SamplePrompt == 1) Queue(ctPromptSample);
        for (int cell : Setup.SampleCells) {
            QueueCell(ctSetSampleCellPos, cell);
            Queue(ctGetSampleCellPos);
            pass(ctSingleExam);
            Queue(ctFormulaCalc);
        }
        break;
    }
    case TFixedWaveScheme::ReferenceCopies: {
        const int m = static_cast<int>(Setup.SampleCells.size());
        if (m == 0) return;
        if (Setup.SpeedWithCellChanger) Queue(ctSetSpeed, Setup.ScanSpeed);
        // The reference is measured once, in the last cell (CellCount), and the copy command
        // spreads it over m samples × n wavelengths.
        if (reference) {
            QueueCell(ctSetSampleCellPos, CellCount());
            Queue(ctGetSampleCellPos);
            pass(ctPercentT);
            TExamCmd copy;
            Protocol.MakeCopyReference(copy, static_cast<uint8_t>(m), static_cast<uint8_t>(n));
            Enqueue(copy);
            Queue(ctZeroingDone);
        }
        for (int cell : Setup.SampleCells) {
            QueueCell(ctSetSampleCellPos, cell);
            Queue(ctGetSampleCellPos);
            pass(Setup.CopiedReferenceMeasure);
            Queue(ctFormulaCalc);
        }
        break;
    }
    // The reference and dark readings are taken at each wavelength, with no read-back. One formula
    // calc closes the whole run.
    case TFixedWaveScheme::WholeWavelength:
        for (int w : waves) {
            QueueWave(w);
            if (reference) {
                QueueCell(ctSetReferCellPos, 1);
                Queue(ctPercentT);
                Queue(ctPromptBlack);
                Queue(ctBlackExam);
            }
            QueueCell(ctSetSampleCellPos, 1);
            Queue(ctSingleExam);
        }
        Queue(ctFormulaCalc);
        break;
    case TFixedWaveScheme::StoredReference: {
        const int k = static_cast<int>(Setup.CorrectionCells.size());
        Queue(ctSetSpeed, 1);
        if (reference) {
            QueueCell(ctSetReferCellPos, 0);
            pass(ctPercentT);
        }
        TExamCmd copy;
        // The copy count is k when a reference was just measured and k + 1 otherwise.
        Protocol.MakeCopyStoredReference(copy, static_cast<uint8_t>(reference ? k : k + 1), static_cast<uint8_t>(n));
        Enqueue(copy);
        for (int cell : Setup.CorrectionCells) {
            QueueCell(ctSetSampleCellPos, cell);
            pass(ctSingleExam);
            Queue(ctFormulaCalc);
        }
        break;
    }
    case TFixedWaveScheme::SingleCell:
        Queue(ctSetSpeed, Setup.ScanSpeed);
        if (reference) {
            QueueCell(ctSetReferCellPos, Setup.ReferCellNo);
            pass(ctPercentT);
        }
        // The sample cell is positioned only when SamplePrompt is 1.
        if (SamplePrompt == 1) QueueCell(ctSetSampleCellPos, Setup.FirstSampleCell);
        pass(capabilities().DoubleMeasurement ? ctDoubleExam : ctSingleExam);
        Queue(ctFormulaCalc);
        break;
    }
}

// ---------------------------------------------------------------- lifecycle

void TFixedWaveExam::Reset() {
    Data->Clear();
    ClearQueue();
    PointIndex = 0;
}

// Repeats the previous reference block so this run's samples have a reference: once per sample
// cell for ReferenceCopies, once for the other schemes reaching the default.
void TFixedWaveExam::RestoreReference() {
    switch (Scheme()) {
    case TFixedWaveScheme::ZeroSet:
    case TFixedWaveScheme::StoredReference: return;  // the run brings its own
    case TFixedWaveScheme::ReferenceCopies:
        WaveData().RepeatReferenceBlock(static_cast<int>(Setup.SampleCells.size()));
        return;
    default: WaveData().RepeatReferenceBlock(1); return;
    }
}

// Copies the three zero tables while holding the tables lock.
TZeroSet TFixedWaveExam::ZeroSet() const {
    InstrumentTables& t = Tables();
    auto l = t.lock();
    return TZeroSet{t.PhotoZeroTable, t.PhotoZeroCells, t.PhotoZeroWaves};
}

// The zero set fits when its wavelengths equal the setup's in order, it has at least cells ×
// wavelengths points (3 cells × 2 wavelengths need 6), and every sample cell is in it.
bool TFixedWaveExam::ZeroSetFits() const {
    const TZeroSet z = ZeroSet();
    if (z.Waves.size() != Setup.Waves.size() || !std::equal(z.Waves.begin(), z.Waves.end(), Setup.Waves.begin()))
        return false;
    if (z.Points.size() < z.Cells.size() * z.Waves.size()) return false;
    for (int cell : Setup.SampleCells)
        if (std::find(z.Cells.begin(), z.Cells.end(), cell) == z.Cells.end()) return false;
    return true;
}

// Points are stored cell by cell, so the cell at position i owns points i·n to i·n+n−1. For
// example, position 2 with n = 2 owns points 4 and 5. The second bound stops at the end of a short
// table.
void TFixedWaveExam::PrepareCells(const std::vector<int>& cells) {
    const TZeroSet z = ZeroSet();
    const size_t n = z.Waves.size();
    for (int cell : cells) {
        const auto it = std::find(z.Cells.begin(), z.Cells.end(), cell);
        if (it == z.Cells.end()) continue;  // not zeroed: its samples find no reference
        const size_t first = static_cast<size_t>(it - z.Cells.begin()) * n;
        for (size_t i = first; i < first + n && i < z.Points.size(); ++i) {
            const TExamPoint& p = z.Points[i];
            Data->AddCellReferencePoint(p.X, p.GainB, p.Dark, p.GainA, p.Reference);
        }
    }
}

// NextSample comes before ReferenceNeeded so the count includes this sample. runStart_ is taken
// after any Reset and BeginRun, so it is the index of this run's first point.
bool TFixedWaveExam::Start() {
    PrepareSetup();
    Data->NextSample();
    Data->SetWaveCount(static_cast<int>(Setup.Waves.size()));
    referenceThisRun_ = ReferenceNeeded();
    if (ForceReference) Reset();
    WaveData().BeginRun();
    {
        auto l = Data->lock();
        runStart_ = static_cast<int>(Data->Points.size());
        Data->ResetCount();
    }
    runCells_ = RunCells();
    const TFixedWaveScheme scheme = Scheme();
    if (scheme == TFixedWaveScheme::ZeroSet)
        PrepareCells(std::vector<int>(Setup.SampleCells.begin(), Setup.SampleCells.end()));
    ClearQueue();
    BuildQueue();
    if (!referenceThisRun_ && QueueSize() > 0) RestoreReference();
    DataMode = Setup.ResultType;
    RefCount = 0;
    PointIndex = runStart_;
    FormulaDone = 0;
    return TExam::Start();
}

void TFixedWaveExam::Stop() {
    TExam::Stop();
    // A run broken off may have left its reference incomplete.
    ForceReference = true;
}

// ---------------------------------------------------------------- reporting

void TFixedWaveExam::PostReading(int index) {
    // Only absorbance or transmittance readings are posted.
    if (Setup.ResultType != dmAbs && Setup.ResultType != dmTrans) return;
    if (!ReadingShown(index)) return;
    int x = 0;
    double value = 0;
    {
        auto l = Data->lock();
        if (!TExamData::InRange(index, Data->Points)) return;
        const TExamPoint& p = Data->Points[static_cast<size_t>(index)];
        x = p.X;
        value = FixedWaveValue(p, Setup.ResultType);
    }
    // The value goes out twice, as float bits and as a double, together with its point index.
    post(WM_EXAM_POINT, x, FloatBits(static_cast<float>(value)), value, index);
}

// The sample is (index − runStart_) / n. With runStart_ 4, n 2 and index 7, the offset is 3, the
// sample is 1 and the cell is runCells_[1]. Points before runStart_ count as sample 0, and a
// sample past runCells_ gets cell 0. The cell is kept in the point's Time field.
void TFixedWaveExam::CompletePoint(int index) {
    const size_t n = std::max<size_t>(Setup.Waves.size(), 1);
    const int offset = index - runStart_;
    const size_t sample = offset < 0 ? 0 : static_cast<size_t>(offset) / n;
    const int cell = sample < runCells_.size() ? runCells_[sample] : 0;
    {
        auto l = Data->lock();
        if (TExamData::InRange(index, Data->Points)) Data->Points[static_cast<size_t>(index)].Time = cell;
    }
    ReadingComplete(index);
}

void TFixedWaveExam::PointStored(int index) { PostReading(index); }

// Letter i reads point k − n + i, one of the n points before k; a letter at or past n gives no
// value. With n = 2 and k = 6, the first letter reads point 4 and the second reads point 5.
std::optional<double> TFixedWaveExam::FormulaValue(const QString& text, int k) const {
    const int n = static_cast<int>(Setup.Waves.size());
    return EvaluateFormula(
        text,
        [&](int letter) -> std::optional<double> {
            if (letter >= n) return std::nullopt;
            return WaveData().Reading(k + letter - n, Setup.ResultType);
        },
        FormulaAlphabet());
}

// Each formula is posted with its index and the first point of its group. A formula that yields no
// value is posted as NaN with zero bits.
void TFixedWaveExam::ProceedFormulaCalc(const TExamCmd&) {
    const int k = PointIndex;
    const int first = k - static_cast<int>(Setup.Waves.size());
    const std::vector<QString> formulas = FormulaTexts();
    for (size_t i = 0; i < formulas.size(); ++i) {
        const std::optional<double> v = FormulaValue(formulas[i], k);
        if (v)
            post(WM_EXAM_FORMULA, static_cast<int64_t>(i), FloatBits(static_cast<float>(*v)), *v, first);
        else
            post(WM_EXAM_FORMULA, static_cast<int64_t>(i), 0, std::numeric_limits<double>::quiet_NaN(), first);
    }
}

// Re-walks every stored point from 0: it restores the point's cell from Time, posts the point, and
// after each n points evaluates the formulas with PointIndex = r + 1. With n = 2, formulas follow
// points 1 and 3. With n = 0, no formulas are evaluated.
void TFixedWaveExam::ReplayPoints() {
    PrepareSetup();
    const int n = static_cast<int>(Setup.Waves.size());
    int count = 0;
    {
        auto l = Data->lock();
        count = static_cast<int>(Data->Points.size());
    }
    PointIndex = 0;
    for (int r = 0; r < count; ++r) {
        {
            auto l = Data->lock();
            SetCurrentCell(Data->Points[static_cast<size_t>(r)].Time);
        }
        PostReading(r);
        PointIndex = r + 1;
        if (n > 0 && (r + 1) % n == 0) ProceedFormulaCalc(TExamCmd{});
    }
}

}  // namespace absorbix
