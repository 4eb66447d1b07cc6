#pragma once
// The quantitative run: standards or unknowns (its mode) read at one to
// three wavelengths on the fixed-wavelength run base, one absorbance per
// solution from the absorbance formulas (letters "A" to "D"), the standard
// curve fitted through the standards, and each unknown's concentration read
// from the curve (or from the concentration formulas) as it is measured.
//
// The run fills the page it measures (TQuantExamData::Page, a
// TQuantRecord): a completed reading goes to the list of the run's mode, and
// after each solution its results follow (ProceedFormulaCalc). The window
// takes a copy of the page (Page()) whenever a message says it changed, and
// hands edits back through the run (PutResultValue, DeleteResult,
// FitTablePoints), so run and window never disagree.
//
// Queues are the base's for the model, with the cells of the mode
// (StandardCells or UnknownCells) and FirstCell as the single sample place;
// the cell-changer models set no speed and the reference-copy model measures
// its samples with ctSingleExam. A model that keeps a zero per cell reads
// the quantitative zero set.
//
// Messages (besides the base's WM_EXAM_POINT): after each solution
// WM_QUANT_ABS per absorbance formula, and for an unknown measured by the
// run WM_QUANT_CONC with its concentration (no value, with the reason, when
// it has none). Loading a data file posts WM_QUANT_WAVES and WM_QUANT_CURVE,
// a method WM_QUANT_WAVES and WM_QUANT_METHOD; the loaded page is read whole
// from Page(), and nothing is appended to it by a load.

#include <QString>
#include <memory>

#include "modes/fixed_wave/fixed_wave_exam.h"
#include "modes/quant/quant_exam_data.h"

namespace absorbix {

class TQuantExam : public TFixedWaveExam {
public:
    TQuantExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner,
               const QString& programFolder = {});
    ~TQuantExam() override;

    // The defaults of a new run for the instrument.
    void LoadDefaults();
    // The parameters of the page being measured; the curve travels in KList
    // (and R).
    void SetParam(const TQuantParam& param);
    TQuantParam GetParam() const;
    void SetMode(TQuantKind mode);
    TQuantKind Mode() const;
    // Cells chosen for a run with cell correction (StoredReference scheme).
    void SetCorrectionCells(const std::vector<int32_t>& cells) override { correctionCells_ = cells; }
    // A method was loaded: the window measures unknowns only.
    void SetMethodLoaded(bool loaded) { methodLoaded_ = loaded; }
    bool MethodLoaded() const { return methodLoaded_; }

    // A copy of the page being measured.
    TQuantRecord Page() const;
    // Makes `page` the page measured next (a new or a loaded one), with its
    // parameters; the next run measures its reference again.
    void UsePage(const TQuantRecord& page);

    // Concentration of solution `s` of the current mode entered by the user
    // (EnterStandardConc / SetUnknownConc); the fault of the refit of a
    // standard's curve.
    TCurveFault PutResultValue(int s, std::optional<float> conc);
    // Removes solution `index` of mode `mode` (1 standards, 2 unknowns):
    // its readings and results.
    void DeleteResult(int index, int mode) override;
    // "Curve": fits the page's standards as table points (FitCurve).
    TCurveFault FitTablePoints();
    // The page's curve at a concentration.
    std::optional<double> CurveValue(double conc) const;

    // Loads a data file (*.qtd) into a fresh page: false for a blank or
    // missing name or a file that is no data file; ExamFileError for a
    // damaged one. The curve follows CurveAfterLoad.
    bool LoadFromFile(const QString& fileName) override;
    // Loads a method (*.qmtd) the same way and marks the method loaded.
    bool LoadMethod(const QString& fileName);
    // Saves the page as a data file; ExamFileError on failure.
    using TExam::SaveToFileEx;
    bool SaveToFileEx(const QString& fileName) override;
    // Saves the page's method (parameters, curve, standards); false without
    // a curve. ExamFileError on failure.
    bool SaveMethod(const QString& fileName) override;

    TQuantExamData& QuantData() const { return static_cast<TQuantExamData&>(*Data); }

    void ProceedFormulaCalc(const TExamCmd& cmd) override;
    // Posts the page's values of the current mode again without changing
    // the page.
    void ReplayPoints() override;
    void Finished() override;
    TZeroSet ZeroSet() const override;

protected:
    bool DescribeJournal(TJournalHeader& header) const override;
    std::vector<QString> FormulaTexts() const override;
    int FormulaAlphabet() const override { return 4; }
    void PrepareSetup() override;
    void ReadingComplete(int index) override;

private:
    void PostSolution(const TSolutionValues& v);

    QString programFolder_;
    std::vector<int32_t> correctionCells_;
    bool methodLoaded_ = false;
};

}  // namespace absorbix
