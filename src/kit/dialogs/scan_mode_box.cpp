/*
 * Builds the "Scan Mode" group: one radio button per caption in an exclusive group, with an
 * interval spin (0 to 1000) and a repeat spin (0 to 99) under them. setValues stores the opening
 * interval and repeat, checks the clamped mode, then calls modeChanged, which also runs on each
 * button click. modeChanged enables the spins by mode and refills zeroed values from the stored
 * opening ones.
 */
#include "kit/dialogs/scan_mode_box.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <algorithm>

#include "kit/dialogs/dialog_names.h"

namespace absorbix {

TScanModeBox::TScanModeBox(const QStringList& modes, QWidget* parent) : QGroupBox(QStringLiteral("Scan Mode"), parent) {
    setObjectName(QStringLiteral("gbScanMode"));
    auto* layout = new QGridLayout(this);
    mode_ = new QButtonGroup(this);
    for (int i = 0; i < modes.size(); ++i) {
        auto* r = new QRadioButton(modes[i], this);  // items of the group, unnamed
        mode_->addButton(r, i);
        layout->addWidget(r, 0, i);
    }
    interval_ = new QSpinBox(this);
    interval_->setObjectName(QStringLiteral("seTimeInterval"));
    interval_->setRange(0, 1000);
    repeat_ = new QSpinBox(this);
    repeat_->setObjectName(QStringLiteral("seRepeatTimes"));
    repeat_->setRange(0, 99);
    // The labels take the columns of all buttons but the last.
    const int span = std::max<int>(1, modes.size() - 1);
    layout->addWidget(NamedLabel(this, "lblTimeInterval", QStringLiteral("Time Interval(S)：")), 1, 0, 1, span);
    layout->addWidget(interval_, 1, span);
    QLabel* repeatLabel = NamedLabel(this, "lblRepeatTimes", QStringLiteral("Repeat Times(&n)："));
    repeatLabel->setBuddy(repeat_);  // "&n" is the shortcut, not shown as text
    layout->addWidget(repeatLabel, 2, 0, 1, span);
    layout->addWidget(repeat_, 2, span);
    connect(mode_, &QButtonGroup::idClicked, this, [this] { modeChanged(); });
}

void TScanModeBox::setValues(int mode, int interval, int repeat) {
    initialInterval_ = interval;
    initialRepeat_ = repeat;
    // Out-of-range modes are clamped to the buttons. With three buttons, 5 checks button 2 and -1
    // checks button 0.
    mode_->button(std::clamp(mode, 0, static_cast<int>(mode_->buttons().size()) - 1))->setChecked(true);
    interval_->setValue(interval);
    repeat_->setValue(repeat);
    modeChanged();
}

// Before any button is checked, checkedId is -1, which is reported as mode 0.
int TScanModeBox::mode() const { return std::max(0, mode_->checkedId()); }
int TScanModeBox::interval() const { return interval_->value(); }
int TScanModeBox::repeat() const { return repeat_->value(); }

void TScanModeBox::modeChanged() {
    const int mode = mode_->checkedId();
    // Mode 0 disables both spins, mode 1 enables both, and any other mode enables only the
    // interval.
    interval_->setEnabled(mode != 0);
    repeat_->setEnabled(mode == 1);
    if (mode == 0) {
        interval_->setValue(0);
        repeat_->setValue(0);
    } else {
        // Only zero values are refilled, so values typed by the user survive a switch between
        // modes 1 and 2. A pass through mode 0 zeroes them, so they come back as the opening
        // values.
        if (interval_->value() == 0) interval_->setValue(initialInterval_);
        if (repeat_->value() == 0) repeat_->setValue(initialRepeat_);
    }
}

}  // namespace absorbix
