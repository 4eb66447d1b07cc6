/*
 * Builds two group boxes, X and Y, each holding a From and a To spin box, and keeps them in edits_
 * as x from, x to, y from, y to. setRanges presets the boxes and ranges() reads them back in that
 * same order. okClicked accepts only when Valid holds; otherwise it shows the M35 error text and
 * leaves the dialog open, so the caller sees OK only for usable ranges.
 */
#include "kit/dialogs/form_custom_plot_axis.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/dialogs/dialog_buttons.h"
#include "kit/language_file.h"
#include "kit/message_box.h"

namespace absorbix {

TFormCustomPlotAxis::TFormCustomPlotAxis(bool freeMode, double waveMin, double waveMax, QWidget* parent)
    : LanguageDialog(parent) {
    setObjectName(QStringLiteral("FormCustomPlotAxis"));
    setWindowTitle(QStringLiteral("Axis"));
    auto* layout = new QVBoxLayout(this);
    const char* groupNames[2] = {"gbXAxis", "gbYAxis"};
    const char* groupTitles[2] = {"X Axis", "Y Axis"};
    const char* editNames[4] = {"edtXFrom", "edtXTo", "edtYFrom", "edtYTo"};
    const char* labelNames[4] = {"lblXFrom", "lblXTo", "lblYFrom", "lblYTo"};
    // Free mode widens x to -100..100000; otherwise both x boxes are held to the given
    // wavelengths, e.g. waveMin 190 and waveMax 1100 limit them to 190..1100.
    const double xLo = freeMode ? -100.0 : waveMin;
    const double xHi = freeMode ? 100000.0 : waveMax;
    for (int g = 0; g < 2; ++g) {
        auto* box = new QGroupBox(QString::fromLatin1(groupTitles[g]), this);
        box->setObjectName(QString::fromLatin1(groupNames[g]));
        auto* grid = new QGridLayout(box);
        for (int k = 0; k < 2; ++k) {
            // i indexes the parallel name arrays and edits_: group 0 gives 0 and 1, group 1 gives
            // 2 and 3.
            const int i = g * 2 + k;
            auto* label = new QLabel(k == 0 ? QStringLiteral("From:") : QStringLiteral("To:"), box);
            label->setObjectName(QString::fromLatin1(labelNames[i]));
            auto* e = new QDoubleSpinBox(box);
            e->setObjectName(QString::fromLatin1(editNames[i]));
            // x shows one decimal and y four; the y boxes are bounded only by plus or minus 1e9.
            e->setDecimals(g == 0 ? 1 : 4);
            if (g == 0) e->setRange(xLo, xHi);
            else e->setRange(-1e9, 1e9);
            e->setMinimumWidth(120);
            // Label and box share row 0, with columns 0 and 1 for From and columns 2 and 3 for To.
            grid->addWidget(label, 0, k * 2);
            grid->addWidget(e, 0, k * 2 + 1);
            edits_[i] = e;
        }
        layout->addWidget(box);
    }
    const DialogButtonRow buttons = AddOkCancelRow(this, layout);
    connect(buttons.ok, &QPushButton::clicked, this, &TFormCustomPlotAxis::okClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormCustomPlotAxis::setRanges(const AxisRanges& r) {
    // A spin box clamps a value outside its range, so a preset x beyond the wavelength limits
    // shows up at the nearest limit.
    edits_[0]->setValue(r.xFrom);
    edits_[1]->setValue(r.xTo);
    edits_[2]->setValue(r.yFrom);
    edits_[3]->setValue(r.yTo);
}

AxisRanges TFormCustomPlotAxis::ranges() const {
    return {edits_[0]->value(), edits_[1]->value(), edits_[2]->value(), edits_[3]->value()};
}

void TFormCustomPlotAxis::okClicked() {
    // Valid needs strictly greater ends, so equal ends are refused too, e.g. x from 400 to 400.
    if (!Valid(ranges())) {
        ErrorBox(this, UiText(QStringLiteral("M35"), QStringLiteral("Range setting is error!")));
        return;
    }
    accept();
}

}  // namespace absorbix
