/*
 * Builds the command queues of the wavelength scan and turns points into values posted to the
 * owner. Start and Restart reset the reference state, the data and the queue, then BuildScanQueue
 * chooses the energy queue or the measuring queue, laying out baseline points first on a
 * baseline-per-cell model. TExam::Start or TExam::Restart then runs what was queued. Each
 * processing call reads display values from the points and parameters it is handed, not from Data,
 * so it works on saved or derived lists as well.
 */
#include "modes/spectrum/spectrum_exam.h"

#include <algorithm>
#include <cmath>

#include "instrument/korvel_binding.h"
#include "modes/spectrum/spectrum_journal.h"
#include "modes/spectrum/spectrum_record_processing.h"
#include "records/program_folder.h"

namespace absorbix {

TSpectrumExam::TSpectrumExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                             ExamOwner* owner, const QString& programFolder)
    : TExam(std::move(port), std::move(instrument), owner), programFolder_(programFolder) {
    ExamKind = ekSpectrum;
    Data = std::make_unique<TSpectrumExamData>(0);
    Data->SetEndTime(QDateTime::currentDateTime());
    // DataFile is handed the address of the Data pointer, not the data object, so Data is created
    // first.
    DataFile = std::make_unique<TSpectrumExamFile>(&Data);
    DataFile->SetProgramFolder(programFolder_);
    // Without a program folder no journal folder is set.
    if (!programFolder_.isEmpty()) SetJournalFolder(ProgramFolder(programFolder_).tempDir());
    // Comes last because the defaults use CellCount, which reads the instrument profile held by
    // the TExam base.
    LoadDefaults();
}

bool TSpectrumExam::DescribeJournal(TJournalHeader& header) const {
    // Always succeeds; the header describes the current Param.
    DescribeSpectrumJournal(Param, header);
    return true;
}

TSpectrumExam::~TSpectrumExam() { Release(); }

int TSpectrumExam::CellCount() const {
    // 0 when no instrument or profile is bound; the ReferenceCopies reference pass then goes to
    // position 0.
    return Instrument && Instrument->Profile ? Instrument->Profile->CellCount : 0;
}

uint8_t TSpectrumExam::WaveType() const {
    return Instrument && Instrument->Profile ? Instrument->Profile->WaveType : 0;
}

void TSpectrumExam::LoadDefaults() {
    SetParam(TSpectrumExamParam::Defaults(profileTypeId(), CellCount(), programFolder_));
}

void TSpectrumExam::SetParam(const TSpectrumExamParam& param) {
    Param = param;
    // The scan's DataMode and the data's display mode both follow ResultType; the data side is set
    // under its lock, which is held until the function returns.
    DataMode = Param.ResultType;
    auto l = Data->lock();
    Data->SetDataMode(Param.ResultType);
    Data->SetDisplayRange(Param.ResultMin, Param.ResultMax);
}

// ------------------------------------------------------------------- queues

void TSpectrumExam::QueueCmd(TCmdKind kind, uint8_t param1) {
    TExamCmd c = TProtocol::Simple(kind);
    // Byte 1 carries the command's one parameter, 0 unless given, for example the scan speed of
    // ctSetSpeed.
    c.bytes[1] = param1;
    Enqueue(c);
}

void TSpectrumExam::QueueCellPosition(TCmdKind kind, int cell) {
    TExamCmd c;
    // Any kind other than ctSetReferCellPos positions the sample cell; the cell number is
    // truncated to a byte.
    if (kind == ctSetReferCellPos)
        Protocol.MakeSetReferCellPos(c, static_cast<uint8_t>(cell));
    else
        Protocol.MakeSetSampleCellPos(c, static_cast<uint8_t>(cell));
    Enqueue(c);
}

void TSpectrumExam::QueueWaveLoop(TCmdKind measure) {
    // Three commands per grid point: set the wavelength, read it back, measure. WaveMin 200,
    // WaveMax 210 and Stepping 5 give 3 points and 9 commands; an empty range gives none.
    const int n = TSpectrumExamData::GridCount(Param.WaveMin, Param.WaveMax, Param.Stepping);
    for (int i = 0; i < n; ++i) {
        const int wl = Param.WaveMin + i * Param.Stepping;
        TExamCmd set;
        Protocol.MakeSetWaveLength(set, static_cast<uint16_t>(wl));
        Enqueue(set);
        QueueCmd(ctGetWaveLength);
        QueueCmd(measure);
    }
}

void TSpectrumExam::BuildQueue() {
    const TCellScheme scheme = capabilities().Cells;
    const auto& cells = Param.SampleCells;
    // Multi-cell schemes with no cells selected queue nothing at all, not even the speed; the
    // single-cell scheme uses SampleCell instead of SampleCells.
    if (scheme != TCellScheme::SingleCell && cells.empty()) return;
    QueueCmd(ctSetSpeed, Param.ScanSpeed);

    // ctCellDone only separates cells: none comes before the first cell or after the last.
    auto cellPasses = [&] {
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) QueueCmd(ctCellDone);
            QueueCellPosition(ctSetSampleCellPos, cells[i]);
            QueueCmd(ctGetSampleCellPos);
            QueueWaveLoop(ctSingleExam);
        }
    };

    if (scheme == TCellScheme::BaselinePerCell) {
        // PositionSample is the run option from SetRunOption; only option 1 adds the prompt. There
        // is no reference pass because the points were laid out from the baseline.
        if (PositionSample == 1) QueueCmd(ctPromptSample);
        cellPasses();
    } else if (scheme == TCellScheme::ReferenceCopies && Param.ResultType != dmReflect) {
        // ReferenceDone, set by Restart, skips the reference pass so only the samples are measured
        // again.
        if (!ReferenceDone) {
            QueueCellPosition(ctSetSampleCellPos, CellCount());
            QueueCmd(ctGetSampleCellPos);
            QueueCmd(ctShowZeroing);
            QueueWaveLoop(ctPercentT);
            TExamCmd copy;
            // ctShowZeroing and ctZeroingDone bracket the reference pass, which ends by copying
            // its block once per selected cell so each sample pass has its own references.
            Protocol.MakeCopyReference(copy, static_cast<uint8_t>(cells.size()), 0);
            Enqueue(copy);
            QueueCmd(ctZeroingDone);
        }
        cellPasses();
    } else if (scheme == TCellScheme::ReferenceCopies) {
        if (!ReferenceDone) {
            QueueCmd(ctPromptReference);
            // Reflectance: the reference goes into the first selected cell, and only that cell is
            // then measured as the sample, whatever else SampleCells holds.
            QueueCellPosition(ctSetSampleCellPos, cells.front());
            QueueCmd(ctGetSampleCellPos);
            QueueCmd(ctShowZeroing);
            QueueWaveLoop(ctPercentT);
            QueueCmd(ctZeroingDone);
        }
        QueueCmd(ctPromptSample);
        QueueCellPosition(ctSetSampleCellPos, cells.front());
        QueueCmd(ctGetSampleCellPos);
        QueueWaveLoop(ctSingleExam);
    } else {
        if (!ReferenceDone) {
            // The reference pass uses ReferCellNo; the sample cell is moved to only with run
            // option 1, otherwise the sample is measured where the holder stands.
            QueueCellPosition(ctSetReferCellPos, Param.ReferCellNo);
            QueueWaveLoop(ctPercentT);
        }
        if (PositionSample == 1) QueueCellPosition(ctSetSampleCellPos, Param.SampleCell);
        // WaveType 1 selects the double measurement, any other value the single one.
        QueueWaveLoop(WaveType() == 1 ? ctDoubleExam : ctSingleExam);
    }
}

void TSpectrumExam::BuildEnergyQueue() {
    // There is no reference pass in any scheme. Multi-cell schemes always use the double
    // measurement for each cell, and only BaselinePerCell with option 1 prompts.
    const TCellScheme scheme = capabilities().Cells;
    const auto& cells = Param.SampleCells;
    if (scheme != TCellScheme::SingleCell && cells.empty()) return;
    QueueCmd(ctSetSpeed, Param.ScanSpeed);
    if (scheme != TCellScheme::SingleCell) {
        if (scheme == TCellScheme::BaselinePerCell && PositionSample == 1) QueueCmd(ctPromptSample);
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) QueueCmd(ctCellDone);
            QueueCellPosition(ctSetSampleCellPos, cells[i]);
            QueueCmd(ctGetSampleCellPos);
            QueueWaveLoop(ctDoubleExam);
        }
        return;
    }
    if (PositionSample == 1) QueueCellPosition(ctSetSampleCellPos, Param.SampleCell);
    QueueWaveLoop(WaveType() == 1 ? ctDoubleExam : ctSingleExam);
}

void TSpectrumExam::BuildScanQueue() {
    if (Param.ResultType == dmEnergy) {
        BuildEnergyQueue();
        return;
    }
    // Baseline points are laid out before queuing so each sample reading finds a reference point.
    // Energy mode skips this because its points are appended as they arrive.
    if (capabilities().Cells == TCellScheme::BaselinePerCell)
        Data->PrepareScanPoints(Param.WaveMin, Param.WaveMax,
                                std::vector<int>(Param.SampleCells.begin(), Param.SampleCells.end()), Param.Stepping);
    BuildQueue();
}

// ---------------------------------------------------------------- lifecycle

bool TSpectrumExam::Start() {
    // Each Start measures a fresh reference. The queue and PointIndex are reset before
    // BuildScanQueue adds to them.
    ReferenceDone = false;
    Data->Clear();
    ClearQueue();
    PointIndex = 0;
    BuildScanQueue();
    return TExam::Start();
}

bool TSpectrumExam::Restart() {
    // A new reference is measured unless TestReferTimes is 1 and no reference is forced.
    if (Param.TestReferTimes != 1 || ForceReference) {
        ReferenceDone = false;
        Data->Clear();
    } else {
        // Keeping the reference: the count restarts. Schemes other than BaselinePerCell get the
        // saved reference points back into cleared data, while BaselinePerCell gets its points
        // again from the baseline in BuildScanQueue.
        ReferenceDone = true;
        {
            auto l = Data->lock();
            Data->ResetCount();
        }
        if (capabilities().Cells != TCellScheme::BaselinePerCell) {
            Data->Clear();
            if (Param.ResultType != dmEnergy) RestoreReference();
        }
    }
    ClearQueue();
    // Energy points are appended per reading, so the old ones are dropped in every case.
    if (Param.ResultType == dmEnergy) Data->Clear();
    // The pause runs on the worker, measured from when it starts.
    TExamCmd pause;
    // ClearQueue ran first, so the pause is the first queued command and the scan follows it.
    Protocol.MakeWait(pause, kRestartPauseSeconds);
    pause.bytes[4] = 1;
    Enqueue(pause);
    BuildScanQueue();
    return TExam::Restart();
}

void TSpectrumExam::RestoreReference() { Data->RestoreSavedPoints(); }

void TSpectrumExam::PointStored(int index) {
    float value = 0;
    int x = 0;
    // Nothing is posted for an index that has no point.
    if (SpectrumData().PointValue(index, Param.ResultType, value, x))
        post(WM_EXAM_POINT, x, ScaledValue(value), value, index);
}

// ------------------------------------------------------------- peak picking

bool TSpectrumExam::PickPeaks(int dock, int selection, double threshold, double widthNm,
                              const TSpectrumExamParam& param, const TExamPointList& points) {
    // The search runs on the display values of the given points and parameters; r.loaded is false
    // when the library could not be used.
    const KorvelPicking r = PickCurve(param, DisplayValues(param, points), threshold, widthNm, selection);
    if (!r.loaded) return false;
    auto postAll = [&](const std::vector<KorvelPeak>& list, uint32_t id) {
        for (const KorvelPeak& p : list) {
            const int index = DockIndex(p.location);
            // With dock 1 the point index nearest the peak is posted as wParam; otherwise the
            // location and amplitude are posted scaled.
            if (dock == 1)
                post(id, index, 0, p.amplitude, index);
            else
                post(id, ScaledValue(p.location), ScaledValue(p.amplitude), p.amplitude, index);
        }
        // WM_NO_PEAK follows each empty list, so a search for both kinds can post it twice.
        if (list.empty()) post(WM_NO_PEAK);
    };
    // kValleys searches only valleys and kPeaks only peaks; any other selection posts both lists.
    if (selection != KorvelBinding::kValleys) postAll(r.peaks, WM_PEAK_FOUND);
    if (selection != KorvelBinding::kPeaks) postAll(r.valleys, WM_VALLEY_FOUND);
    return true;
}

// -------------------------------------------------------------- conversions

std::vector<double> TSpectrumExam::DisplayValues(const TSpectrumExamParam& param,
                                                 const TExamPointList& points) const {
    std::vector<double> v(points.size(), 0.0);
    for (size_t i = 0; i < points.size(); ++i) v[i] = TSpectrumExamData::DisplayValue(points[i], param.ResultType);
    return v;
}

void TSpectrumExam::StoreAndPost(const TSpectrumExamParam& param, const TExamPointList& points,
                                 TExamPointList& target, const std::vector<double>& values) {
    // Posts one value for each point of the shorter of values and points. A point with no
    // counterpart in target is posted but not stored, and X always comes from points.
    for (size_t i = 0; i < values.size() && i < points.size(); ++i) {
        if (i < target.size()) target[i].Ratio = TSpectrumExamData::RatioForDisplay(values[i], param.ResultType);
        post(WM_EXAM_POINT, points[i].X, ScaledValue(values[i]), values[i], static_cast<int32_t>(i));
    }
}

TConversionResult TSpectrumExam::Convert(const TSpectrumExamParam& param, const TExamPointList& points,
                                         TExamPointList& target, const TConversionChoice& choice) {
    std::vector<double> v;
    const TConversionResult r = ConvertedValues(param, points, choice, v);
    StoreAndPost(param, points, target, v);
    // Posted whatever the result, so the owner learns the conversion ended even when it failed.
    post(WM_TRANSFORM_DONE);
    return r;
}

TConversionResult TSpectrumExam::ConvertAbsT(const TSpectrumExamParam& param, const TExamPointList& points,
                                             TExamPointList&) {
    std::vector<double> v;
    const TConversionResult r = ConvertedValues(param, points, {TConversionKind::AbsT}, v);
    // Abs and T% share the stored ratio: the target keeps it.
    for (size_t i = 0; i < v.size() && i < points.size(); ++i)
        post(WM_EXAM_POINT, points[i].X, ScaledValue(v[i]), v[i], static_cast<int32_t>(i));
    post(WM_ABS_T_DONE);
    return r;
}

TConversionResult TSpectrumExam::ConvertLog(const TSpectrumExamParam& param, const TExamPointList& points,
                                            TExamPointList& target) {
    return Convert(param, points, target, {TConversionKind::Log});
}

TConversionResult TSpectrumExam::ConvertReciprocal(const TSpectrumExamParam& param, const TExamPointList& points,
                                                   TExamPointList& target) {
    return Convert(param, points, target, {TConversionKind::Reciprocal});
}

TConversionResult TSpectrumExam::SmoothSpectrum(const TSpectrumExamParam& param, const TExamPointList& points,
                                                TExamPointList& target) {
    return Convert(param, points, target, {TConversionKind::Smooth});
}

bool TSpectrumExam::Smooth(std::vector<double>& values) { return SmoothValues(values); }

int TSpectrumExam::DerivativeSpacing(double deltaLambda) { return absorbix::DerivativeSpacing(deltaLambda); }

bool TSpectrumExam::Derive(std::vector<double>& values, double stepNm, double deltaLambda, int order) {
    return DeriveValues(values, stepNm, deltaLambda, order);
}

TConversionResult TSpectrumExam::DeriveSpectrum(const TSpectrumExamParam& param, const TExamPointList& points,
                                                TExamPointList& target, double stepNm, double deltaLambda,
                                                int order) {
    // The step comes from the caller, which may differ from the record's.
    std::vector<double> v = DisplayValues(param, points);
    // An order outside 1 to 4 is clamped, so 6 derives four times.
    const bool done = DeriveValues(v, stepNm, deltaLambda, std::clamp(order, 1, 4));
    // Stored and posted even when the derivative fails; the values are then the unconverted
    // display values.
    StoreAndPost(param, points, target, v);
    post(WM_TRANSFORM_DONE);
    return done ? TConversionResult::Done : TConversionResult::TooFewPoints;
}

// -------------------------------------------------------------------- files

bool TSpectrumExam::LoadFromFile(const QString& fileName) {
    // Data is cleared first, so a failed load leaves an empty spectrum.
    Data->Clear();
    if (!DataFile->LoadFromFile(fileName)) return false;
    TSpectrumExamParam loaded;
    // A file without parameters keeps the current Param.
    if (DataFile->GetParams(loaded)) SetParam(loaded);
    ReplayPoints();
    return true;
}

bool TSpectrumExam::SaveToFile(const QString& fileName, const TSpectrumExamParam& param,
                               const TExamPointList& points) {
    // The parameters go to the file writer first; the points written are the ones given, not
    // Data's.
    DataFile->SetParams(param);
    return DataFile->SaveToFile(fileName, points);
}

}  // namespace absorbix
