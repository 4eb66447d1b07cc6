/*
 * Turns a kinetics page's stored points into curve data. X is each point's time, and the value is
 * the point's ratio shown in the page's data mode through TKineticsExamData::DisplayValue. The
 * points are split into equal per-cell blocks when the run's timing divides them evenly. The CSV
 * export and the activity dialog read blocks and cells through PointsPerCell, CellBlockCount and
 * BlockCell.
 */
#include "modes/kinetics/kinetics_record.h"

#include "modes/kinetics/kinetics_exam_data.h"

namespace absorbix {

double TKineticsRecord::X(int i) const { return Points.at(static_cast<size_t>(i)).Time; }

double TKineticsRecord::Value(int i) const {
    return TKineticsExamData::DisplayValue(Points.at(static_cast<size_t>(i)), Param.ResultType);
}

std::vector<double> TKineticsRecord::Xs() const {
    std::vector<double> out;
    out.reserve(Points.size());
    for (const TExamPoint& p : Points) out.push_back(p.Time);
    return out;
}

std::vector<double> TKineticsRecord::Values() const {
    std::vector<double> out;
    out.reserve(Points.size());
    for (const TExamPoint& p : Points) out.push_back(TKineticsExamData::DisplayValue(p, Param.ResultType));
    return out;
}

// With k time points per cell, 122 points and k = 61 give 61 per cell. 125 points do not divide by
// 61, so the page is one block of 125.
int TKineticsRecord::PointsPerCell() const {
    const int k = TKineticsExamData::TimePointCount(Param.TimeInternal, Param.TimeCount);
    if (k <= 0 || Points.empty() || Points.size() % static_cast<size_t>(k) != 0) return Size();
    return k;
}

// An empty page gets PointsPerCell 0 from Size(), so this gives 0 blocks instead of dividing by
// zero.
int TKineticsRecord::CellBlockCount() const {
    const int k = PointsPerCell();
    return k > 0 ? Size() / k : 0;
}

int TKineticsRecord::BlockCell(int block) const {
    const int n = CellBlockCount();
    // A cell number is used only when SampleCells has exactly one entry per block. A single block,
    // or a page whose SampleCells count differs from the block count, gives 0.
    if (n < 2 || block < 0 || block >= n || static_cast<int>(Param.SampleCells.size()) != n) return 0;
    return Param.SampleCells[static_cast<size_t>(block)];
}

QString ValueAxisTitle(const TKineticsRecord& record) {
    if (!record.Quantity.isEmpty()) return record.Quantity;
    switch (record.Param.ResultType) {
    case dmAbs: return QStringLiteral("Abs");
    case dmTrans: return QStringLiteral("T (%)");
    default: return QStringLiteral("E");
    }
}

QString TimeAxisTitle() { return QStringLiteral("Time(s)"); }

}  // namespace absorbix
