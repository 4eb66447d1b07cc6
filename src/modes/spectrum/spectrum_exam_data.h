#pragma once
// Points of one spectrum run. Reference answers append points (or the
// points are copied from the stored baseline or from the previous run),
// sample answers complete them in the same order, and energy answers append
// finished points. The accessors answer the display value of a point in
// each data mode.

#include <vector>

#include "records/exam_data.h"

namespace absorbix {

class TSpectrumExamData : public TExamData {
public:
    explicit TSpectrumExamData(uint8_t valueKind = 0) : TExamData(valueKind) {}

    // Display value of a point in a data mode: Abs -log10(Ratio) (4 for a
    // ratio <= 0), T% and R 100 x Ratio, E the Ratio itself.
    static float DisplayValue(const TExamPoint& p, int mode);
    // The Ratio that displays as `value` in a data mode.
    static float RatioForDisplay(double value, int mode);
    // Number of wavelengths on the grid first, first + step, ... <= last;
    // 0 for an empty range or a step that is not positive.
    static int GridCount(int first, int last, int step);

    // Fills Points with references of the stored baseline (program-wide
    // tables): k points for every entry of `cells`.
    bool PrepareScanPoints(int first, int last, const std::vector<int>& cells, int step) override;
    bool StoreReference(int x, const uint8_t* payload, int length) override;
    bool CopyReferenceForCells(int n, int m) override;
    bool StoreSample(int index, const uint8_t* payload, int length) override;
    // The reference point of wavelength x in the block of the cell being
    // measured: the engine's index when it fits, else the point of that
    // wavelength in the same block; -1 when the block has none (or, with
    // baseline references, the current cell has no block).
    int SamplePointIndex(int index, int x) const override;
    bool StoreEnergy(int index, int x, const uint8_t* payload, int length) override;
    bool StoreEnergyPair(int index, int x, const uint8_t* payload, int length) override;
    bool GetAbsPoint(int index, int& x, float& abs) const override;
    bool GetTransPoint(int index, int& x, float& trans) const override;
    bool GetEnergyPoint(int index, int& x, float& value) const override;
    bool GetReflectPoint(int index, int& x, float& value) const override;
    bool ListAbs(int index, const TExamPointList& list, float& value, int& x) const override;
    bool ListTrans(int index, const TExamPointList& list, float& value, int& x) const override;
    bool ListAbsAt(int index, const TExamPointList& list, float& value, int& x) const override;
    bool ListTransAt(int index, const TExamPointList& list, float& value, int& x) const override;
    bool ListEnergyAt(int index, const TExamPointList& list, float& value, int& x) const override;
    bool ListReflectAt(int index, const TExamPointList& list, float& value, int& x) const override;
    bool LogOf(float& value) const override;
    bool ReciprocalOf(float& value) const override;
    bool GetX(int index, int& x) const override;
    bool GetXFromList(int index, const TExamPointList& list, int& x) const override;
    void RestoreSavedPoints() override;

    // Display value of point `index` of `list` for a data mode; false for an
    // index outside the list.
    bool ListValueAt(int index, const TExamPointList& list, int mode, float& value, int& x) const;
    // The same for the run's own points.
    bool PointValue(int index, int mode, float& value, int& x) const;

    // The R-mode gain rule for a reported gain exponent and the display
    // maximum: the gain the sample is measured at and the factor both
    // signals are scaled by.
    static void ReflectGain(uint8_t reportedGain, double displayMax, uint8_t& gain, float& factor);

private:
    static TExamPoint ReferenceCopy(const TExamPoint& p);
    // [first, last) of the cell block a sample counted as `index` belongs to.
    bool SampleBlock(int index, size_t& first, size_t& last) const;

    // How the reference points are laid out for several cells: blocks of
    // blockLength_ points (0: one block), and for baseline references the
    // cell of each block.
    size_t blockLength_ = 0;
    std::vector<int> blockCells_;
};

}  // namespace absorbix
