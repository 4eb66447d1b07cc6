#pragma once
// The wavelength scan. Measures the reference (blank) and then the sample at
// every wavelength from WaveMin to WaveMax in steps of Stepping, for one or
// several cells, and posts every new point to its owner as WM_EXAM_POINT
// (wParam the wavelength in tenths of nm, lParam the display value x 100000
// truncated toward zero). On a finished spectrum it picks peaks through the
// KORVEL library and makes derived spectra (Abs/T%, log, reciprocal,
// smoothing, derivatives).
//
// Queues by the model's cell scheme (TModelCapabilities::Cells):
//   BaselinePerCell  no reference pass: the references come from the stored
//                    baseline (PrepareScanPoints); every cell of SampleCells
//                    is scanned.
//   ReferenceCopies  the reference is measured once in the last cell position
//                    and copied for every cell (ctCopyReference); mode R
//                    measures it in the first sample cell after a prompt.
//   SingleCell       reference pass in ReferCellNo, then the sample pass with
//                    single or double measurements by the profile's WaveType.
// Mode E measures energies only, without a reference.

#include <QString>
#include <memory>

#include "instrument/exam.h"
#include "modes/spectrum/spectrum_exam_data.h"
#include "modes/spectrum/spectrum_exam_file.h"
#include "modes/spectrum/spectrum_param.h"
#include "modes/spectrum/spectrum_processing_types.h"

namespace absorbix {

enum SpectrumMessageId : uint32_t {
    WM_PEAK_FOUND = 0x710,
    WM_VALLEY_FOUND = 0x711,
    WM_NO_PEAK = 0x713,
    WM_TRANSFORM_DONE = 0x720,
    WM_ABS_T_DONE = 0x72F,
};

class TSpectrumExam : public TExam {
public:
    // Seconds the worker pauses before a restarted scan.
    static constexpr uint8_t kRestartPauseSeconds = 3;
    static constexpr int kSmoothPoints = 7;  // as absorbix::kSmoothPoints

    TSpectrumExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner,
                  const QString& programFolder = {});
    ~TSpectrumExam() override;

    // Defaults for the instrument (WaveMin, ReferCellNo, SpecFileName).
    void LoadDefaults();
    void SetParam(const TSpectrumExamParam& param);
    void GetParam(TSpectrumExamParam& param) const { param = Param; }
    const TSpectrumExamParam& GetParam() const { return Param; }
    bool SetForceReference(bool flag) {
        ForceReference = flag;
        return true;
    }

    void SetRunOption(uint8_t option) override { PositionSample = option; }
    void BuildQueue() override;
    void BuildEnergyQueue() override;
    void PointStored(int index) override;
    bool Start() override;
    // Next scan of a series. The pause before it runs on the worker (Stop
    // ends it at once); the caller's thread is not blocked.
    bool Restart() override;
    void RestoreReference() override;

    // Posts WM_PEAK_FOUND / WM_VALLEY_FOUND per entry, WM_NO_PEAK when a
    // search finds nothing. dock = 1 posts the nearest point index. Returns
    // false, posting nothing, when the library is missing.
    bool PickPeaks(int dock, int selection, double threshold, double widthNm, const TSpectrumExamParam& param,
                   const TExamPointList& points);
    // Conversions: read the display values of `points` for param.ResultType,
    // store the results into the Ratio of the matching `target` points, post
    // every result as WM_EXAM_POINT and end with the finished message.
    TConversionResult ConvertAbsT(const TSpectrumExamParam& param, const TExamPointList& points,
                                  TExamPointList& target);
    TConversionResult ConvertLog(const TSpectrumExamParam& param, const TExamPointList& points,
                                 TExamPointList& target);
    TConversionResult ConvertReciprocal(const TSpectrumExamParam& param, const TExamPointList& points,
                                        TExamPointList& target);
    TConversionResult SmoothSpectrum(const TSpectrumExamParam& param, const TExamPointList& points,
                                     TExamPointList& target);
    TConversionResult DeriveSpectrum(const TSpectrumExamParam& param, const TExamPointList& points,
                                     TExamPointList& target, double stepNm, double deltaLambda, int order);

    // The numeric work (spectrum_record_processing.h), kept here for callers
    // of the exam. Smoothing: false, values unchanged, for fewer than 7
    // values.
    static bool Smooth(std::vector<double>& values);
    // Derivative of `order` passes with point distance v = Trunc(deltaLambda)
    // (1 when below 1); false, values unchanged, for fewer than 12v + 1.
    static bool Derive(std::vector<double>& values, double stepNm, double deltaLambda, int order);
    static int DerivativeSpacing(double deltaLambda);

    bool LoadFromFile(const QString& fileName) override;
    using TExam::SaveToFile;
    bool SaveToFile(const QString& fileName, const TSpectrumExamParam& param, const TExamPointList& points);

    TSpectrumExamData& SpectrumData() const { return static_cast<TSpectrumExamData&>(*Data); }

    // ---- fields ----
    TSpectrumExamParam Param;
    bool ReferenceDone = false;
    bool ForceReference = false;
    uint8_t PositionSample = 0;
    std::unique_ptr<TSpectrumExamFile> DataFile;

protected:
    bool DescribeJournal(TJournalHeader& header) const override;

private:
    // Wavelength loop with one measuring command at each wavelength.
    void QueueWaveLoop(TCmdKind measure);
    void QueueCmd(TCmdKind kind, uint8_t param1 = 0);
    void QueueCellPosition(TCmdKind kind, int cell);
    int CellCount() const;
    uint8_t WaveType() const;
    void BuildScanQueue();  // by mode, with the baseline copy of a baseline-per-cell model
    std::vector<double> DisplayValues(const TSpectrumExamParam& param, const TExamPointList& points) const;
    // Stores v into target[i] and posts it.
    void StoreAndPost(const TSpectrumExamParam& param, const TExamPointList& points, TExamPointList& target,
                      const std::vector<double>& values);
    // A conversion by the processing functions, stored, posted and ended
    // with WM_TRANSFORM_DONE.
    TConversionResult Convert(const TSpectrumExamParam& param, const TExamPointList& points, TExamPointList& target,
                              const TConversionChoice& choice);

    QString programFolder_;
};

}  // namespace absorbix
