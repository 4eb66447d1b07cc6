/*
 * Turns a page's flat list of readings into rows by cutting it into cycles of 2m readings, m being
 * the number of positions. It then fills in each sample row's inhibition rate from the blank in
 * force for its cycle. The averaging helper works on those rows.
 */
#include "modes/pesticide/pesticide_record.h"

#include <cmath>

#include "modes/fixed_wave/fixed_wave_exam_data.h"

namespace absorbix {

int TPesticideRecord::Positions() const {
    return Param.SampleCells.empty() ? 1 : static_cast<int>(Param.SampleCells.size());
}

int TPesticideRecord::CycleCount() const {
    const size_t perCycle = 2 * static_cast<size_t>(Positions());
    // Rounds up so that a partial cycle counts: with 3 positions, 7 readings give 2 cycles.
    return static_cast<int>((Points.size() + perCycle - 1) / perCycle);
}

bool TPesticideRecord::WholeCycles() const { return Points.size() % (2 * static_cast<size_t>(Positions())) == 0; }

bool TPesticideRecord::HasBlank(int cycle) const {
    if (cycle < 0) return false;
    if (static_cast<size_t>(cycle) < CycleHasBlank.size()) return CycleHasBlank[static_cast<size_t>(cycle)];
    return Positions() > 1 || cycle == 0;
}

std::optional<double> TPesticideRecord::Absorbance(size_t i) const {
    if (i >= Points.size()) return std::nullopt;
    const double v = FixedWaveValue(Points[i], 0);
    if (!std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<double> InhibitionPercent(double b0, double b1, double s0, double s1) {
    const double blank = b1 - b0;
    const double sample = s1 - s0;
    // For example, a blank going from 0.10 to 0.60 and a sample going from 0.10 to 0.35 give 100 x
    // (0.50 - 0.25) / 0.50 = 50%.
    if (!std::isfinite(blank) || !std::isfinite(sample) || blank == 0.0) return std::nullopt;
    const double rate = 100.0 * (blank - sample) / blank;
    if (!std::isfinite(rate)) return std::nullopt;
    return rate;
}

std::vector<TPesticideRow> TPesticideRecord::Rows() const {
    const size_t m = static_cast<size_t>(Positions());
    std::vector<TPesticideRow> rows;
    const int cycles = CycleCount();
    int blankCycle = -1;  // the cycle whose blank the current cycle uses
    for (int c = 0; c < cycles; ++c) {
        if (HasBlank(c)) blankCycle = c;
        const size_t first = static_cast<size_t>(c) * 2 * m;
        // A partial cycle still yields rows for the start readings present; their End is then
        // missing.
        for (size_t j = 0; j < m && first + j < Points.size(); ++j) {
            TPesticideRow row;
            row.Cycle = c;
            row.Position = static_cast<int>(j);
            row.Cell = Points[first + j].Time;
            // Only position 0 of a cycle that measured a blank is marked; on other cycles position
            // 0 is a sample.
            row.Blank = j == 0 && blankCycle == c;
            row.Start = Absorbance(first + j);
            row.End = Absorbance(first + m + j);
            rows.push_back(row);
        }
    }
    for (TPesticideRow& row : rows) {
        if (row.Blank || !row.Start || !row.End) continue;
        // The blank in force for this row's cycle.
        int b = row.Cycle;
        while (b >= 0 && !HasBlank(b)) --b;
        // With no earlier blank, the row gets no rate.
        if (b < 0) continue;
        const size_t first = static_cast<size_t>(b) * 2 * m;
        const std::optional<double> b0 = Absorbance(first);
        const std::optional<double> b1 = Absorbance(first + m);
        // The blank's start is the first reading of its cycle and its end is m readings later.
        if (b0 && b1) row.RatePercent = InhibitionPercent(*b0, *b1, *row.Start, *row.End);
    }
    return rows;
}

bool TPesticideRecord::HasBlankReading() const {
    const size_t m = static_cast<size_t>(Positions());
    for (int c = 0; c < CycleCount(); ++c)
        if (HasBlank(c) && Absorbance(static_cast<size_t>(c) * 2 * m)) return true;
    return false;
}

void TPesticideRecord::AddAverage() {
    const int rows = static_cast<int>(Rows().size());
    if (rows == 0) return;
    // A second call with no new rows adds no second Avg row.
    if (!AverageAfter.empty() && AverageAfter.back() == rows) return;
    AverageAfter.push_back(rows);
}

std::vector<std::optional<double>> PesticideAverages(const std::vector<TPesticideRow>& rows, size_t count) {
    // Three columns in order: start, end and rate. Each mean divides by the count of numbers in
    // its own column only.
    double sum[3] = {0, 0, 0};
    int n[3] = {0, 0, 0};
    for (size_t i = 0; i < count && i < rows.size(); ++i) {
        const std::optional<double> v[3] = {rows[i].Start, rows[i].End, rows[i].RatePercent};
        for (int c = 0; c < 3; ++c)
            if (v[c]) {
                sum[c] += *v[c];
                ++n[c];
            }
    }
    std::vector<std::optional<double>> mean(3);
    for (int c = 0; c < 3; ++c)
        if (n[c] > 0) mean[static_cast<size_t>(c)] = sum[c] / n[c];
    return mean;
}

}  // namespace absorbix
