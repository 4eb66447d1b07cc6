#include "modes/spectrum/spectrum_exam.h"

#include <algorithm>
#include <cmath>

#include "instrument/korvel_binding.h"

namespace absorbix {

namespace {

// Applies a conversion of the exam data to every value, in single precision
// as the data keeps its points.
void ApplyInSingle(std::vector<double>& values, const TSpectrumExamData& data,
                   bool (TSpectrumExamData::*convert)(float&) const) {
    for (double& x : values) {
        float f = static_cast<float>(x);
        (data.*convert)(f);
        x = f;
    }
}

}  // namespace

TSpectrumExam::TSpectrumExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument,
                             ExamOwner* owner, const QString& programFolder)
    : TExam(std::move(port), std::move(instrument), owner), programFolder_(programFolder) {
    ExamKind = ekSpectrum;
    Data = std::make_unique<TSpectrumExamData>(0);
    Data->SetEndTime(QDateTime::currentDateTime());
    DataFile = std::make_unique<TSpectrumExamFile>(&Data);
    DataFile->SetProgramFolder(programFolder_);
    LoadDefaults();
}

TSpectrumExam::~TSpectrumExam() { Release(); }

int TSpectrumExam::CellCount() const {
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
    DataMode = Param.ResultType;
    auto l = Data->lock();
    Data->SetDataMode(Param.ResultType);
    Data->SetDisplayRange(Param.ResultMin, Param.ResultMax);
}

// ------------------------------------------------------------------- queues

void TSpectrumExam::QueueCmd(TCmdKind kind, uint8_t param1) {
    TExamCmd c = TProtocol::Simple(kind);
    c.bytes[1] = param1;
    Enqueue(c);
}

void TSpectrumExam::QueueCellPosition(TCmdKind kind, int cell) {
    TExamCmd c;
    if (kind == ctSetReferCellPos)
        Protocol.MakeSetReferCellPos(c, static_cast<uint8_t>(cell));
    else
        Protocol.MakeSetSampleCellPos(c, static_cast<uint8_t>(cell));
    Enqueue(c);
}

void TSpectrumExam::QueueWaveLoop(TCmdKind measure) {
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
    if (scheme != TCellScheme::SingleCell && cells.empty()) return;
    QueueCmd(ctSetSpeed, Param.ScanSpeed);

    auto cellPasses = [&] {
        for (size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) QueueCmd(ctCellDone);
            QueueCellPosition(ctSetSampleCellPos, cells[i]);
            QueueCmd(ctGetSampleCellPos);
            QueueWaveLoop(ctSingleExam);
        }
    };

    if (scheme == TCellScheme::BaselinePerCell) {
        if (PositionSample == 1) QueueCmd(ctPromptSample);
        cellPasses();
    } else if (scheme == TCellScheme::ReferenceCopies && Param.ResultType != dmReflect) {
        if (!ReferenceDone) {
            QueueCellPosition(ctSetSampleCellPos, CellCount());
            QueueCmd(ctGetSampleCellPos);
            QueueCmd(ctShowZeroing);
            QueueWaveLoop(ctPercentT);
            TExamCmd copy;
            Protocol.MakeCopyReference(copy, static_cast<uint8_t>(cells.size()), 0);
            Enqueue(copy);
            QueueCmd(ctZeroingDone);
        }
        cellPasses();
    } else if (scheme == TCellScheme::ReferenceCopies) {
        if (!ReferenceDone) {
            QueueCmd(ctPromptReference);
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
            QueueCellPosition(ctSetReferCellPos, Param.ReferCellNo);
            QueueWaveLoop(ctPercentT);
        }
        if (PositionSample == 1) QueueCellPosition(ctSetSampleCellPos, Param.SampleCell);
        QueueWaveLoop(WaveType() == 1 ? ctDoubleExam : ctSingleExam);
    }
}

void TSpectrumExam::BuildEnergyQueue() {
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
    if (capabilities().Cells == TCellScheme::BaselinePerCell)
        Data->PrepareScanPoints(Param.WaveMin, Param.WaveMax,
                                std::vector<int>(Param.SampleCells.begin(), Param.SampleCells.end()), Param.Stepping);
    BuildQueue();
}

// ---------------------------------------------------------------- lifecycle

bool TSpectrumExam::Start() {
    ReferenceDone = false;
    Data->Clear();
    ClearQueue();
    PointIndex = 0;
    BuildScanQueue();
    return TExam::Start();
}

bool TSpectrumExam::Restart() {
    if (Param.TestReferTimes != 1 || ForceReference) {
        ReferenceDone = false;
        Data->Clear();
    } else {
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
    if (Param.ResultType == dmEnergy) Data->Clear();
    // The pause runs on the worker, measured from when it starts.
    TExamCmd pause;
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
    if (SpectrumData().PointValue(index, Param.ResultType, value, x)) post(WM_EXAM_POINT, x, ScaledValue(value));
}

// ------------------------------------------------------------- peak picking

bool TSpectrumExam::PickPeaks(int dock, int selection, double threshold, double widthNm,
                              const TSpectrumExamParam& param, const TExamPointList& points) {
    const std::vector<double> values = DisplayValues(param, points);
    const int width = KorvelBinding::WidthInPoints(widthNm, param.Stepping / 10.0);
    const KorvelPicking r = KorvelPick(values, threshold, width, selection);
    if (!r.loaded) return false;
    auto postAll = [&](const std::vector<KorvelPeak>& list, uint32_t id) {
        for (const KorvelPeak& p : list) {
            if (dock == 1)
                post(id, static_cast<int64_t>(std::trunc(p.location + 0.05)), 0);
            else
                post(id, ScaledValue(p.location), ScaledValue(p.amplitude));
        }
        if (list.empty()) post(WM_NO_PEAK);
    };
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
    for (size_t i = 0; i < values.size() && i < points.size(); ++i) {
        if (i < target.size()) target[i].Ratio = TSpectrumExamData::RatioForDisplay(values[i], param.ResultType);
        post(WM_EXAM_POINT, points[i].X, ScaledValue(values[i]));
    }
}

TConversionResult TSpectrumExam::ConvertAbsT(const TSpectrumExamParam& param, const TExamPointList& points,
                                             TExamPointList&) {
    if (param.ResultType == dmAbs || param.ResultType == dmTrans) {
        const int to = param.ResultType == dmAbs ? dmTrans : dmAbs;
        for (const TExamPoint& p : points) post(WM_EXAM_POINT, p.X, ScaledValue(TSpectrumExamData::DisplayValue(p, to)));
    }
    post(WM_ABS_T_DONE);
    return TConversionResult::Done;
}

TConversionResult TSpectrumExam::ConvertLog(const TSpectrumExamParam& param, const TExamPointList& points,
                                            TExamPointList& target) {
    std::vector<double> v = DisplayValues(param, points);
    ApplyInSingle(v, SpectrumData(), &TSpectrumExamData::LogOf);
    StoreAndPost(param, points, target, v);
    post(WM_TRANSFORM_DONE);
    return TConversionResult::Done;
}

TConversionResult TSpectrumExam::ConvertReciprocal(const TSpectrumExamParam& param, const TExamPointList& points,
                                                   TExamPointList& target) {
    std::vector<double> v = DisplayValues(param, points);
    ApplyInSingle(v, SpectrumData(), &TSpectrumExamData::ReciprocalOf);
    StoreAndPost(param, points, target, v);
    post(WM_TRANSFORM_DONE);
    return TConversionResult::Done;
}

bool TSpectrumExam::Smooth(std::vector<double>& y) {
    const size_t n = y.size();
    if (n < kSmoothPoints) return false;
    std::vector<double> s(n);
    s[0] = 39 * y[0] + 8 * y[1] - 4 * y[2] - 4 * y[3] + y[4] + 4 * y[5] - 2 * y[6];
    s[1] = 8 * y[0] + 19 * y[1] + 16 * y[2] + 6 * y[3] - 4 * y[4] - 7 * y[5] + 4 * y[6];
    s[2] = -4 * y[0] + 16 * y[1] + 19 * y[2] + 12 * y[3] + 2 * y[4] - 4 * y[5] + y[6];
    for (size_t i = 3; i + 3 < n; ++i)
        s[i] = -4 * y[i - 3] + 6 * y[i - 2] + 12 * y[i - 1] + 14 * y[i] + 12 * y[i + 1] + 6 * y[i + 2] - 4 * y[i + 3];
    const double a = y[n - 7], b = y[n - 6], c = y[n - 5], d = y[n - 4], e = y[n - 3], f = y[n - 2], g = y[n - 1];
    s[n - 3] = a - 4 * b + 2 * c + 12 * d + 19 * e + 16 * f - 4 * g;
    s[n - 2] = 4 * a - 7 * b - 4 * c + 6 * d + 16 * e + 19 * f + 8 * g;
    s[n - 1] = -2 * a + 4 * b + c - 4 * d - 4 * e + 8 * f + 39 * g;
    for (size_t i = 0; i < n; ++i) y[i] = s[i] / 42.0;
    return true;
}

int TSpectrumExam::DerivativeSpacing(double deltaLambda) {
    const double t = std::trunc(deltaLambda);
    if (!(t >= 1)) return 1;  // 0, negative or not a number
    return t > 1e6 ? 1000000 : static_cast<int>(t);
}

bool TSpectrumExam::Derive(std::vector<double>& y, double stepNm, double deltaLambda, int order) {
    const int v = DerivativeSpacing(deltaLambda);
    const long n = static_cast<long>(y.size());
    if (n < 12L * v + 1) return false;
    const double h = v * stepNm;
    std::vector<double> d(static_cast<size_t>(n));
    for (int pass = 0; pass < order; ++pass) {
        for (long k = 1; k < n; ++k) {
            if (k >= 6L * v && k <= n - 6L * v) {
                double sum = 0;
                for (int j = 1; j <= 5; ++j) sum += j * (y[size_t(k + j * v)] - y[size_t(k - j * v)]);
                d[size_t(k)] = sum / (110.0 * h);
            } else {
                d[size_t(k)] = (y[size_t(k)] - y[size_t(k - 1)]) / h;
            }
        }
        d[0] = d[1];
        y.swap(d);
    }
    return true;
}

TConversionResult TSpectrumExam::SmoothSpectrum(const TSpectrumExamParam& param, const TExamPointList& points,
                                                TExamPointList& target) {
    std::vector<double> v = DisplayValues(param, points);
    const bool done = Smooth(v);
    StoreAndPost(param, points, target, v);
    post(WM_TRANSFORM_DONE);
    return done ? TConversionResult::Done : TConversionResult::TooFewPoints;
}

TConversionResult TSpectrumExam::DeriveSpectrum(const TSpectrumExamParam& param, const TExamPointList& points,
                                                TExamPointList& target, double stepNm, double deltaLambda,
                                                int order) {
    std::vector<double> v = DisplayValues(param, points);
    const bool done = Derive(v, stepNm, deltaLambda, std::clamp(order, 1, 4));
    StoreAndPost(param, points, target, v);
    post(WM_TRANSFORM_DONE);
    return done ? TConversionResult::Done : TConversionResult::TooFewPoints;
}

// -------------------------------------------------------------------- files

bool TSpectrumExam::LoadFromFile(const QString& fileName) {
    Data->Clear();
    if (!DataFile->LoadFromFile(fileName)) return false;
    TSpectrumExamParam loaded;
    if (DataFile->GetParams(loaded)) SetParam(loaded);
    ReplayPoints();
    return true;
}

bool TSpectrumExam::SaveToFile(const QString& fileName, const TSpectrumExamParam& param,
                               const TExamPointList& points) {
    DataFile->SetParams(param);
    return DataFile->SaveToFile(fileName, points);
}

}  // namespace absorbix
