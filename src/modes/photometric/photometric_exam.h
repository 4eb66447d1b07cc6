#pragma once
// The photometric run: readings at up to six fixed wavelengths in Abs or T%
// and up to two formulas per sample (letters "A" to "Z"), on the
// fixed-wavelength run base. Holds its parameter record and its data file.

#include <QString>
#include <memory>

#include "modes/fixed_wave/fixed_wave_exam.h"
#include "modes/photometric/photometric_exam_file.h"
#include "modes/photometric/photometric_param.h"

namespace absorbix {

class TPhotometricExam : public TFixedWaveExam {
public:
    TPhotometricExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner,
                     const QString& programFolder = {});
    ~TPhotometricExam() override;

    // The defaults of a new run for the instrument.
    void LoadDefaults();
    void SetParam(const TPhotometricParam& param);
    void GetParam(TPhotometricParam& param) const { param = Param; }
    const TPhotometricParam& GetParam() const { return Param; }
    // Cells chosen for a run with cell correction (StoredReference scheme).
    void SetCorrectionCells(const std::vector<int32_t>& cells) override { correctionCells_ = cells; }

    // Clears the readings and loads a .pmd file; its parameters become the
    // run's. The next run measures its reference again.
    bool LoadFromFile(const QString& fileName) override;
    using TExam::SaveToFile;
    bool SaveToFile(const QString& fileName, const TPhotometricParam& param, const TExamPointList& points);

    // ---- fields ----
    TPhotometricParam Param;
    std::unique_ptr<TPhotometricExamFile> DataFile;

protected:
    bool DescribeJournal(TJournalHeader& header) const override;
    std::vector<QString> FormulaTexts() const override;
    void PrepareSetup() override;

private:
    QString programFolder_;
    std::vector<int32_t> correctionCells_;
};

}  // namespace absorbix
