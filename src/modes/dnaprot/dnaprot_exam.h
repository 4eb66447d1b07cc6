#pragma once
// The DNA/protein run: each sample read at two wavelengths (a third, the
// 320 nm background, with background correction) and the method's formulas
// evaluated over those readings (ratio, nucleic acid, protein), on the
// fixed-wavelength run base, so every model gets the photometric queue and
// the black block of the model that measures one.
//
// The background reading is measured for the formulas only: it is the third
// reading of a sample when the record asks for the correction, and it is
// never posted, whatever its wavelength; a user's own wavelength of 320 nm
// without correction is an ordinary reading.

#include <QString>
#include <memory>

#include "modes/dnaprot/dnaprot_exam_file.h"
#include "modes/dnaprot/dnaprot_param.h"
#include "modes/fixed_wave/fixed_wave_exam.h"

namespace absorbix {

class TDNAProtExam : public TFixedWaveExam {
public:
    TDNAProtExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner,
                 const QString& programFolder = {});
    ~TDNAProtExam() override;

    void LoadDefaults();
    void SetParam(const TDNAProtParam& param);
    void GetParam(TDNAProtParam& param) const { param = Param; }
    const TDNAProtParam& GetParam() const { return Param; }
    void SetCorrectionCells(const std::vector<int32_t>& cells) override { correctionCells_ = cells; }

    // Loads a .dpt file: false, with the readings and parameters as they
    // were, when the file is missing, damaged or holds no parameter block;
    // otherwise its readings and parameters become the run's and the next
    // run measures its reference again.
    bool LoadFromFile(const QString& fileName) override;
    using TExam::SaveToFile;
    bool SaveToFile(const QString& fileName, const TDNAProtParam& param, const TExamPointList& points);

    // Whether reading `index` is the background reading of its sample.
    bool IsBackgroundReading(int index) const;

    // ---- fields ----
    TDNAProtParam Param;
    std::unique_ptr<TDNAProtExamFile> DataFile;

protected:
    bool DescribeJournal(TJournalHeader& header) const override;
    std::vector<QString> FormulaTexts() const override;
    void PrepareSetup() override;
    bool ReadingShown(int index) const override { return !IsBackgroundReading(index); }

private:
    QString programFolder_;
    std::vector<int32_t> correctionCells_;
};

// Whether reading `index` of a page measured with `p` is its sample's
// background reading (the third of three, with correction on).
bool IsDNAProtBackground(const TDNAProtParam& p, int index);

}  // namespace absorbix
