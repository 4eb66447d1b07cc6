#pragma once
// Points of one kinetics (time scan) run. Unlike a spectrum run, the points
// exist before the run starts: one per time point and cell, each carrying
// its time in seconds. A reference answer then sets the reference of every
// point at once, a dark answer the dark of every point, and the sample
// answers complete the prepared points in order. A run of a model that
// keeps a zeroing per cell takes its points (with their references) from
// the stored zeroing instead.

#include <vector>

#include "records/exam_data.h"

namespace absorbix {

// A stored kinetics zeroing: the zeroing points, cell after cell, each cell
// with one point per time step, and the cells it covers in that order.
struct TKineticsZeroing {
    TExamPointList Points;
    std::vector<int> Cells;

    bool Empty() const { return Points.empty() || Cells.empty(); }
};

class TKineticsExamData : public TExamData {
public:
    explicit TKineticsExamData(uint8_t valueKind = 0) : TExamData(valueKind) {}

    // Number of time points t = 0, step, 2 step, ... <= end: floor(end /
    // step) + 1; 0 for a negative end or a step that is not positive.
    static int TimePointCount(int step, int end);
    // Display value of a point in a data mode: Abs -log10(Ratio) (4 for a
    // ratio <= 0), T% (and R) 100 x Ratio, E the Ratio itself.
    static float DisplayValue(const TExamPoint& p, int mode);

    // The zeroing PrepareCellTimePoints reads (the kinetics windows' shared
    // copy, or the one a command-line run just made).
    void SetZeroing(const TKineticsZeroing& zeroing);
    const TKineticsZeroing& Zeroing() const { return zeroing_; }

    // Appends, `repeat` times over (at least once), a point for every time
    // point, with Time = t and every other field 0.
    bool PrepareTimePoints(int step, int end, int repeat) override;
    // Fills Points from the stored zeroing: k = TimePointCount(step, end)
    // points for every entry of `cells`. With as many cells as the zeroing
    // covers the zeroing points are taken in order; otherwise each cell
    // takes the block of its own position in the zeroing, and a cell the
    // zeroing does not cover adds no points.
    bool PrepareCellTimePoints(int step, int end, const std::vector<int>& cells) override;
    // Gains and reference of every point; dark 0. x is not used.
    bool StoreReference(int x, const uint8_t* payload, int length) override;
    // n - 1 further copies of the current points' times and references.
    bool CopyReferenceForCells(int n, int m) override;
    // Completes point `index`; false for a point that was not prepared.
    bool StoreSample(int index, const uint8_t* payload, int length) override;
    // The prepared point a sample answer completes: the engine's count when
    // the points are one block per cell in the order measured; with points
    // from a zeroing that left a cell out, the point of the same time in
    // the block of the cell in the holder (-1 when that cell has none).
    int SamplePointIndex(int index, int x) const override;
    // Point `index` gets the energy (first value / 1000); false when that
    // point was not prepared.
    bool StoreEnergy(int index, int x, const uint8_t* payload, int length) override;
    bool StoreEnergyPair(int index, int x, const uint8_t* payload, int length) override;
    // Dark of every point; false when there are no points.
    bool StoreDark(int x, const uint8_t* payload, int length) override;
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
    // The x of a kinetics point is its time in seconds.
    bool GetX(int index, int& x) const override;
    bool GetXFromList(int index, const TExamPointList& list, int& x) const override;
    bool GetTimeFromList(int index, const TExamPointList& list, int& time) const override;
    // Appends a copy of every saved point with its X, time, gains, reference
    // and dark (the previous run's references for a run that reuses them).
    void RestoreSavedPoints() override;
    void Clear() override;

    // Display value and time of point `index` of `list` for a data mode.
    bool ListValueAt(int index, const TExamPointList& list, int mode, float& value, int& time) const;
    bool PointValue(int index, int mode, float& value, int& time) const;

private:
    static TExamPoint ReferenceCopy(const TExamPoint& p);

    TKineticsZeroing zeroing_;
    // Points from a zeroing: the length of a cell's block and the cell of
    // each block (empty: the points are completed in order).
    size_t blockLength_ = 0;
    std::vector<int> blockCells_;
};

}  // namespace absorbix
