/*
 * Builds the "Kinetics Parameter" dialog, loads one TKineticsExamParam into its widgets and, on
 * OK, reads the widgets back into a copy of that set. The constructor fills the widgets from the
 * passed parameters. Clicking a data mode calls setDataMode, which replaces the display range's
 * limits and values with that mode's preset. collect starts from the initial parameters, so any
 * field the dialog does not write passes through unchanged. okClicked checks the save path and
 * stores the collected set in result_, which starts equal to the input, so param() after Cancel
 * returns what came in.
 */
#include "modes/kinetics/window/form_kinetics_param.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "instrument/model_capabilities.h"
#include "kit/dialogs/dialog_names.h"
#include "kit/dialogs/save_mode_box.h"
#include "kit/dialogs/scan_mode_box.h"
#include "kit/file_chooser.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "modes/kinetics/kinetics_timing.h"
#include "records/exam_file.h"

namespace absorbix {

TFormKineticsParam::TFormKineticsParam(const TInstrumentTypeParameter& profile, const TKineticsExamParam& p,
                                       QWidget* parent)
    : LanguageDialog(parent), profile_(profile), initial_(p), result_(p) {
    setObjectName(QStringLiteral("FormKineticsParam"));
    setWindowTitle(QStringLiteral("Kinetics Parameter"));
    auto* top = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("pcParam"));
    top->addWidget(pages);
    auto* general = new QWidget(pages);
    general->setObjectName(QStringLiteral("tsGeneral"));
    pages->addTab(general, QStringLiteral("General"));
    auto* grid = new QGridLayout(general);

    auto* modeBox = new QGroupBox(QStringLiteral("Data Mode"), general);
    modeBox->setObjectName(QStringLiteral("rgDataMode"));
    auto* ml = new QHBoxLayout(modeBox);
    // Button ids are the loop index 0..2; collect writes the checked id to ResultType, and
    // setDataMode receives the same id.
    dataMode_ = new QButtonGroup(modeBox);
    const QStringList modes{QStringLiteral("Abs"), QStringLiteral("T%"), QStringLiteral("E")};
    for (int i = 0; i < modes.size(); ++i) {
        auto* r = new QRadioButton(modes[i], modeBox);
        dataMode_->addButton(r, i);
        ml->addWidget(r);
    }
    ml->addStretch();
    grid->addWidget(modeBox, 0, 0, 1, 2);

    auto* form = new QFormLayout;
    wave_ = new QDoubleSpinBox(general);
    wave_->setObjectName(QStringLiteral("seWaveLength"));
    wave_->setDecimals(1);
    // The wavelength is shown in nm with one decimal but stored in tenths of nm (see the value
    // loading and collect).
    wave_->setRange(190, 1100);
    timeCount_ = new QSpinBox(general);
    timeCount_->setObjectName(QStringLiteral("seMeasureTime"));
    timeCount_->setRange(0, kMaxTimeCount);
    timeInternal_ = new QSpinBox(general);
    timeInternal_->setObjectName(QStringLiteral("seTimeInternal"));
    timeInternal_->setRange(kMinTimeInternal, kMaxTimeInternal);
    decimals_ = new QComboBox(general);
    decimals_->setObjectName(QStringLiteral("cbDecimals"));
    // The item index is the decimal count minus 2, in both the loading and collect.
    decimals_->addItems({"2", "3", "4", "5"});
    referTimes_ = new QComboBox(general);
    referTimes_->setObjectName(QStringLiteral("cbReferTimes"));
    referTimes_->addItems({QStringLiteral("Once"), QStringLiteral("Repeat")});
    form->addRow(NamedLabel(general, "lblWaveLength", QStringLiteral("Wavelength(nm):")), wave_);
    form->addRow(NamedLabel(general, "lblMeasureTime", QStringLiteral("Measure Time(s):")), timeCount_);
    form->addRow(NamedLabel(general, "lblTimeInternal", QStringLiteral("Time Interval(s):")), timeInternal_);
    form->addRow(NamedLabel(general, "lblDecimals", QStringLiteral("Decimals：")), decimals_);
    referLabel_ = NamedLabel(general, "lblReferTimes", QStringLiteral("Reference Test："));
    form->addRow(referLabel_, referTimes_);
    grid->addLayout(form, 1, 0);

    auto* rangeBox = new QGroupBox(QStringLiteral("Display Range"), general);
    rangeBox->setObjectName(QStringLiteral("gbDisplayRange"));
    auto* rl = new QHBoxLayout(rangeBox);
    resultMin_ = new QDoubleSpinBox(rangeBox);
    resultMax_ = new QDoubleSpinBox(rangeBox);
    resultMin_->setObjectName(QStringLiteral("seResultMin"));
    resultMax_->setObjectName(QStringLiteral("seResultMax"));
    rl->addWidget(resultMin_);
    rl->addWidget(NamedLabel(rangeBox, "lblResultTo", QStringLiteral("-")));
    rl->addWidget(resultMax_);
    grid->addWidget(rangeBox, 1, 1, Qt::AlignTop);

    scanBox_ = new TScanModeBox({QStringLiteral("Once"), QStringLiteral("Repeat")}, general);
    grid->addWidget(scanBox_, 2, 0);
    saveBox_ = new TSaveModeBox(QStringLiteral("Kinetics scan data files (*.knd)"), eftKinetics, general);
    grid->addWidget(saveBox_, 2, 1);

    overlay_ = new QCheckBox(QStringLiteral("Overlay"), general);
    overlay_->setObjectName(QStringLiteral("cbOverlay"));
    grid->addWidget(overlay_, 3, 0);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    NameOkCancel(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormKineticsParam::okClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(buttons);

    // ---- values ----
    const int mode = std::min<int>(p.ResultType, 2);
    // setDataMode runs before the stored range is loaded because it overwrites both range fields
    // with its preset; the stored ResultMin/ResultMax then replace that preset, clamped by the
    // spin boxes to the mode's limits. ResultType is capped at 2, so a larger stored value opens
    // as the third mode.
    setDataMode(mode);
    dataMode_->button(mode)->setChecked(true);
    resultMin_->setValue(p.ResultMin);
    resultMax_->setValue(p.ResultMax);
    // Connected after loading, so only a later click resets the range to a preset, discarding any
    // range typed before it.
    connect(dataMode_, &QButtonGroup::idClicked, this, [this](int id) { setDataMode(id); });
    // Example: a stored 5463 shows as 546.3.
    wave_->setValue(p.WaveLength / 10.0);
    timeCount_->setValue(p.TimeCount);
    timeInternal_->setValue(p.TimeInternal);
    // Example: ResultDecimal 4 gives index 2 ("4"); 7 is clamped to 5, giving index 3; 0 gives
    // index 0 ("2").
    decimals_->setCurrentIndex(std::clamp<int>(p.ResultDecimal, 2, 5) - 2);
    // Only 1 maps to "Once"; every other stored value shows "Repeat". collect writes 1 or 3 back.
    referTimes_->setCurrentIndex(p.TestReferTimes == 1 ? 0 : 1);
    // A stored zeroing per cell stands for the reference.
    const bool hideRefer = CapabilitiesOf(profile).Cells == TCellScheme::BaselinePerCell;
    referLabel_->setVisible(!hideRefer);
    referTimes_->setVisible(!hideRefer);
    scanBox_->setValues(p.ScanMode, p.TimeInterval, p.ReapeatTimes);
    saveBox_->setValues(p.SaveMode, p.KinetFileName);
    overlay_->setChecked(p.Overlay);
}

void TFormKineticsParam::setDataMode(int mode) {
    struct Preset {
        double lo, hi;
        int decimals;
        double step, from, to;
    };
    Preset s;
    switch (mode) {
    // Fields are lo, hi, decimals, step, from, to. For Abs: limits from the profile, 3 decimals,
    // step 0.001 and a shown range of 0 to 4, which setValue clamps into the limits. The default
    // branch covers E and any other id.
    case dmAbs: s = {profile_.AbsMin, profile_.AbsMax, 3, 0.001, 0, 4}; break;
    case dmTrans: s = {profile_.TMin, profile_.TMax, 1, 1, 0, 100}; break;
    default: s = {profile_.EMin, profile_.EMax, 1, 0.1, 0, 10}; break;
    }
    // Both boxes get the same limits, so the minimum can be set above the maximum; collect guards
    // against that.
    for (QDoubleSpinBox* e : {resultMin_, resultMax_}) {
        e->setDecimals(s.decimals);
        e->setRange(s.lo, s.hi);
        e->setSingleStep(s.step);
    }
    resultMin_->setValue(s.from);
    resultMax_->setValue(s.to);
}

TKineticsExamParam TFormKineticsParam::collect() const {
    // Starting from initial_ keeps every member the dialog has no widget for, such as SampleCell
    // on models with a fixed reference place.
    TKineticsExamParam p = initial_;
    // checkedId is -1 when no button is checked; the max turns that into 0.
    p.ResultType = static_cast<uint8_t>(std::max(0, dataMode_->checkedId()));
    // The 1e-9 keeps binary rounding from truncating one tenth too low, e.g. 546.3 × 10 landing
    // just under 5463 and becoming 5462.
    p.WaveLength = static_cast<int32_t>(wave_->value() * 10.0 + 1e-9);
    p.TimeCount = timeCount_->value();
    p.TimeInternal = static_cast<uint16_t>(timeInternal_->value());
    // The range is written only when the maximum exceeds the minimum by more than 1e-5; with min 2
    // and max 2, the initial range is kept.
    if (resultMax_->value() - resultMin_->value() > 0.00001) {
        p.ResultMin = static_cast<float>(resultMin_->value());
        p.ResultMax = resultMax_->value();
    }
    p.ResultDecimal = static_cast<uint16_t>(decimals_->currentIndex() + 2);
    const TModelCapabilities caps = CapabilitiesOf(profile_);
    // Written only when the reference row is shown: "Once" gives 1, "Repeat" gives 3. On per-cell
    // zeroing models the initial value passes through.
    if (caps.Cells != TCellScheme::BaselinePerCell) p.TestReferTimes = referTimes_->currentIndex() == 0 ? 1 : 3;
    p.ScanMode = static_cast<uint8_t>(scanBox_->mode());
    // The interval is taken for any non-zero scan mode and the repeat count only for mode 1;
    // otherwise the initial values stay.
    if (p.ScanMode != 0) p.TimeInterval = static_cast<uint16_t>(scanBox_->interval());
    if (p.ScanMode == 1) p.ReapeatTimes = static_cast<uint16_t>(scanBox_->repeat());
    p.SaveMode = static_cast<uint8_t>(saveBox_->saveMode());
    p.KinetFileName = saveBox_->fileName();
    p.Overlay = overlay_->isChecked();
    // Cell positions follow from the model.
    if (caps.ReferencePlace != TReferencePlace::ModeDefault)
        p.ReferCellNo = static_cast<uint16_t>(caps.ReferCellNo(profile_.CellCount, p.ReferCellNo));
    else
        p.ReferCellNo = 1, p.SampleCell = 2;
    return p;
}

// With SaveMode 0 and an empty file name, an error is shown and the dialog stays open with result_
// unchanged. Otherwise result_ takes the collected set before accept().
void TFormKineticsParam::okClicked() {
    const TKineticsExamParam p = collect();
    if (p.SaveMode == 0 && p.KinetFileName.isEmpty()) {
        ErrorBox(this, UiText(QStringLiteral("M23"), QStringLiteral("Save Path Error!")));
        return;
    }
    result_ = p;
    accept();
}

}  // namespace absorbix
