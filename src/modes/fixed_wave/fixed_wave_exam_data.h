#pragma once
// Readings of a run at a few fixed wavelengths (photometric, and later the
// quantitative, DNA/protein, pesticide and acidity modes). One point per
// reading: a reference answer appends it (or it is copied from a reference
// measured before, or from the stored zero set), the sample answer of the
// same wavelength completes it. Readings lie run by run: each run's
// reference points, then, per sample cell, its n readings in wavelength
// order, completed in that order.
//
// The reference block is the n points (n = WaveCount) of the latest measured
// reference pass; copies for further cells and the reuse in later runs copy
// that block, so a run never pairs its samples with another run's
// unrelated points.

#include <optional>
#include <vector>

#include "records/exam_data.h"

namespace absorbix {

class TFixedWaveExamData : public TExamData {
public:
    explicit TFixedWaveExamData(uint8_t valueKind = 0) : TExamData(valueKind) {}

    void NextSample() override { ++SampleCount; }
    void SetWaveCount(int count) override { WaveCount = static_cast<uint16_t>(count < 0 ? 0 : count); }
    void Clear() override;

    // A run begins (owner's thread, worker idle): the next reference answer
    // starts a new reference block.
    void BeginRun();

    bool StoreReference(int x, const uint8_t* payload, int length) override;
    bool AddReferencePoint(int x, uint8_t gainB, float dark, uint8_t gainA, float reference) override;
    bool AddCellReferencePoint(int x, uint8_t gainB, float dark, uint8_t gainA, float reference) override;
    // Completes point `index`; the raw value is scaled by the cell
    // correction of the point's wavelength and the current cell when the
    // correction is on.
    bool StoreSample(int index, const uint8_t* payload, int length) override;
    // Point `index` when it has wavelength x, else the point of wavelength x
    // among the n readings of the same sample; -1 when there is none.
    int SamplePointIndex(int index, int x) const override;
    // The dark reading of the black block, for the last point.
    bool StoreDark(int x, const uint8_t* payload, int length) override;
    // Appends m - 1 copies of the reference block (n points).
    bool CopyReferenceForCells(int m, int n) override;
    bool CopyStoredReferenceForCells(int m, int n) override;
    // Appends `copies` copies of the reference block: the references of a
    // run that measures none of its own.
    void RepeatReferenceBlock(int copies);

    bool GetAbsPoint(int index, int& x, float& abs) const override;
    bool GetTransPoint(int index, int& x, float& trans) const override;
    // Point `index` of the program-wide photometric zero set.
    bool GetReferencePoint(int index, int& x, float& dark, uint8_t& gainA, uint8_t& gainB,
                           float& ref) const override;

    // The display value of reading `index` (0 Abs, 1 T%); nothing outside
    // the list.
    std::optional<double> Reading(int index, int resultType) const;
    size_t ReferenceBlockStart() const { return referenceStart_; }

private:
    static TExamPoint ReferenceCopy(const TExamPoint& p);

    size_t referenceStart_ = 0;  // first point of the latest measured reference pass
    bool referenceOfThisRun_ = false;
};

// The display value of a reading: Abs -log10(Ratio) (4 for a ratio <= 0),
// T% 100 x Ratio.
double FixedWaveValue(const TExamPoint& p, int resultType);

}  // namespace absorbix
