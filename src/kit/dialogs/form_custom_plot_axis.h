#pragma once
// Axis ranges of a plot: x from/to and y from/to, preset with the plot's
// current ranges. In free mode x may run from -100 to 100000, otherwise it
// stays inside the instrument's wavelength range. OK needs each "to" above
// its "from".

#include "kit/dialogs/language_dialog.h"

class QDoubleSpinBox;

namespace absorbix {

struct AxisRanges {
    double xFrom = 0, xTo = 0, yFrom = 0, yTo = 0;
};

class TFormCustomPlotAxis : public LanguageDialog {
    Q_OBJECT
public:
    // waveMin/waveMax (nm) limit x when not in free mode.
    TFormCustomPlotAxis(bool freeMode, double waveMin, double waveMax, QWidget* parent = nullptr);

    void setRanges(const AxisRanges& r);
    AxisRanges ranges() const;
    // The OK command: closes with OK when the ranges are valid, else shows
    // "Range setting is error!" and stays open.
    void okClicked();
    static bool Valid(const AxisRanges& r) { return r.xTo > r.xFrom && r.yTo > r.yFrom; }

    QDoubleSpinBox* edit(int i) const { return edits_[i]; }  // 0 x from, 1 x to, 2 y from, 3 y to

private:
    QDoubleSpinBox* edits_[4] = {};
};

}  // namespace absorbix
