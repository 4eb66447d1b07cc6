#pragma once
// The pesticide-residue run: the blank and the samples read at one
// wavelength (410 nm by default), once at the start of the reaction and once
// after the reaction time; the window runs the two phases with the same
// queue and works out the inhibition rates (pesticide_record.h). On the
// fixed-wavelength run base; holds its parameter record and its data file.
//
// Queues by model (capabilities()):
//   BaselinePerCell  speed; reference prompt, then per sample cell: cell,
//                    confirm, wavelength, confirm, %T; sample prompt, then
//                    per sample cell: cell, confirm, wavelength, confirm,
//                    single, formula step. Each cell has its own reference.
//   ReferenceCopies  speed; when a reference is needed: the holder's last
//                    place, confirm, wavelength, confirm, %T, copied for the
//                    sample cells, zeroing done; per sample cell: cell,
//                    confirm, wavelength, confirm, double.
//   any other        speed; reference place, wavelength, confirm, %T; the
//                    sample place (FirstSampleCell), wavelength, confirm,
//                    single or double by the profile.
// The wavelength and the speed are the parameters'; the wavelength is kept
// within the profile's range. The re-reference flag (SetForceReference)
// clears the readings and measures the reference again.

#include <QString>
#include <memory>

#include "modes/fixed_wave/fixed_wave_exam.h"
#include "modes/pesticide/pesticide_exam_file.h"
#include "modes/pesticide/pesticide_param.h"

namespace absorbix {

class TPesticideExam : public TFixedWaveExam {
public:
    TPesticideExam(std::shared_ptr<SerialPort> port, std::shared_ptr<TInstrumentRec> instrument, ExamOwner* owner,
                   const QString& programFolder = {});
    ~TPesticideExam() override;

    void LoadDefaults();
    void SetParam(const TPesticideParam& param);
    void GetParam(TPesticideParam& param) const { param = Param; }
    const TPesticideParam& GetParam() const { return Param; }
    // The wavelength the run measures at: Wavelength within the profile's
    // range (tenths of a nanometre).
    int32_t RunWavelength() const;

    bool ReferenceNeeded() const override;
    void BuildQueue() override;
    // Every run measures the references it needs itself.
    void PrepareCells(const std::vector<int>&) override {}
    // A reading's Time holds its cell; without a cell changer the sample
    // place.
    void CompletePoint(int index) override;

    // Loads a .ptd file into the run (readings and parameters) only when it
    // loads whole; false, and the run untouched, otherwise.
    bool LoadFromFile(const QString& fileName) override;
    using TExam::SaveToFile;
    bool SaveToFile(const QString& fileName, const TPesticideParam& param, const TExamPointList& points);

    // ---- fields ----
    TPesticideParam Param;
    std::unique_ptr<TPesticideExamFile> DataFile;

protected:
    void PrepareSetup() override;

private:
    QString programFolder_;
};

}  // namespace absorbix
