#pragma once
// The acidity run: each sample read at one to three wavelengths and the
// method's formula evaluated over those readings, on the fixed-wavelength
// run base, so every model gets the fixed-wavelength queue of its kind (the
// zero set of the per-cell baseline model included). The acidity values are
// not measured: the page supplies them when saving, and a loaded file
// brings its own.

#include <QString>
#include <memory>

#include "modes/acidity/acidity_exam_data.h"
#include "modes/acidity/acidity_exam_file.h"
#include "modes/acidity/acidity_param.h"
#include "modes/acidity/acidity_record.h"
#include "modes/fixed_wave/fixed_wave_exam.h"

namespace absorbix {

class TAcidityExam : public TFixedWaveExam {
public:
    TAcidityExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner,
                 const QString& programFolder = {});
    ~TAcidityExam() override;

    void LoadDefaults();
    void SetParam(const TAcidityParam& param);
    void GetParam(TAcidityParam& param) const { param = Param; }
    const TAcidityParam& GetParam() const { return Param; }
    void SetCorrectionCells(const std::vector<int32_t>& cells) override { correctionCells_ = cells; }

    // A run starts with no acidity values: the user types them afterwards.
    bool Start() override;

    // Loads an .adt file: false, with the readings, acidity values and
    // parameters as they were, when the file is missing, damaged or holds no
    // parameter block; otherwise they become the run's and the next run
    // measures its reference again.
    bool LoadFromFile(const QString& fileName) override;
    using TExam::SaveToFile;
    bool SaveToFile(const QString& fileName, const TAcidityParam& param, const std::vector<float>& acidity,
                    const TExamPointList& points);

    TAcidityExamData& AcidityData() const { return static_cast<TAcidityExamData&>(*Data); }
    void CopyAcidity(std::vector<float>& out) const;

    // ---- fields ----
    TAcidityParam Param;
    std::unique_ptr<TAcidityExamFile> DataFile;

    bool DescribeJournal(TJournalHeader& header) const override;

protected:
    std::vector<QString> FormulaTexts() const override;
    void PrepareSetup() override;

private:
    QString programFolder_;
    std::vector<int32_t> correctionCells_;
};

}  // namespace absorbix
