/*
 * Edits a spectrum measurement record on a General and a Samples tab. The constructor builds the
 * widgets, then loads them from `p`; collect() starts from the initial record, overwrites the
 * fields the widgets own and derives cell numbers from the model's capabilities. okClicked
 * validates that collected record and only then stores it in result_ and accepts, so after Cancel
 * result_ still equals the record passed in. The instrument profile sets the wavelength limits,
 * the per-mode display-range limits in setDataMode and whether the reference row is shown. Sample
 * name and remarks are read separately, trimmed.
 */
#include "modes/spectrum/window/form_spectrum_param.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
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

#include "instrument/model_capabilities.h"
#include "kit/dialogs/dialog_names.h"
#include "kit/dialogs/save_mode_box.h"
#include "kit/dialogs/scan_mode_box.h"
#include "records/exam_file.h"
#include "kit/language_file.h"
#include "kit/message_box.h"

namespace absorbix {
namespace {

// Each button's id is its position in `items`; the group is parented to the box, and the trailing
// stretch keeps the buttons packed at the start.
QButtonGroup* RadioGroup(QGroupBox* box, const QStringList& items, bool horizontal = true) {
    auto* group = new QButtonGroup(box);
    QBoxLayout* l = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(box)) : new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* r = new QRadioButton(items[i], box);
        group->addButton(r, i);
        l->addWidget(r);
    }
    l->addStretch();
    return group;
}

QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    return c;
}

}  // namespace

TFormSpectrumParam::TFormSpectrumParam(const TInstrumentTypeParameter& profile, const TSpectrumExamParam& p,
                                       const TPrintParam& print, QWidget* parent)
    : LanguageDialog(parent), profile_(profile), initial_(p), result_(p) {
    setObjectName(QStringLiteral("FormSpectrumParam"));
    setWindowTitle(QStringLiteral("Spectrum Parameter"));
    auto* top = new QVBoxLayout(this);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pcParam"));
    top->addWidget(pages_);

    // ---- General ----
    auto* general = new QWidget(pages_);
    general->setObjectName(QStringLiteral("tsGeneral"));
    pages_->addTab(general, QStringLiteral("General"));
    auto* grid = new QGridLayout(general);

    auto* modeBox = new QGroupBox(QStringLiteral("Data Mode"), general);
    modeBox->setObjectName(QStringLiteral("rgDataMode"));
    dataMode_ = RadioGroup(modeBox, {QStringLiteral("Abs"), QStringLiteral("T%"), QStringLiteral("E"),
                                     QStringLiteral("R")});
    grid->addWidget(modeBox, 0, 0, 1, 2);

    auto* waveBox = new QGroupBox(QStringLiteral("Wavelength Range(nm)"), general);
    waveBox->setObjectName(QStringLiteral("gbWaveRange"));
    auto* wl = new QHBoxLayout(waveBox);
    waveMin_ = new QDoubleSpinBox(waveBox);
    waveMax_ = new QDoubleSpinBox(waveBox);
    waveMin_->setObjectName(QStringLiteral("seWaveMin"));
    waveMax_->setObjectName(QStringLiteral("seWaveMax"));
    for (QDoubleSpinBox* s : {waveMin_, waveMax_}) {
        s->setDecimals(1);
        // Limits come from the profile in nanometres, while the record holds tenths; the values
        // are divided by 10 when loaded below.
        s->setRange(profile.WaveMin, profile.WaveMax);
        s->setMinimumWidth(90);
    }
    wl->addWidget(waveMin_);
    wl->addWidget(NamedLabel(waveBox, "lblWaveTo", QStringLiteral("-")));
    wl->addWidget(waveMax_);
    grid->addWidget(waveBox, 1, 0);

    auto* rangeBox = new QGroupBox(QStringLiteral("Display Range"), general);
    rangeBox->setObjectName(QStringLiteral("gbDisplayRange"));
    auto* rl = new QHBoxLayout(rangeBox);
    resultMin_ = new QDoubleSpinBox(rangeBox);
    resultMax_ = new QDoubleSpinBox(rangeBox);
    resultMin_->setObjectName(QStringLiteral("seResultMin"));
    resultMax_->setObjectName(QStringLiteral("seResultMax"));
    for (QDoubleSpinBox* s : {resultMin_, resultMax_}) s->setMinimumWidth(90);
    rl->addWidget(resultMin_);
    rl->addWidget(NamedLabel(rangeBox, "lblResultTo", QStringLiteral("-")));
    rl->addWidget(resultMax_);
    grid->addWidget(rangeBox, 1, 1);

    auto* form = new QFormLayout;
    // Item positions here are matched against kSteppings when loading and saving the record's
    // stepping.
    stepping_ = Combo(general, "cbStepping", {"5", "2", "1", "0.5", "0.2", "0.1"});
    speed_ = Combo(general, "cbScanSpeed", {"Fast", "Middle", "Slow"});
    referTimes_ = Combo(general, "cbReferTimes", {"Once", "Repeat"});
    decimals_ = Combo(general, "cbDecimals", {"2", "3", "4", "5"});
    form->addRow(NamedLabel(general, "lblStepping", QStringLiteral("Sampling Interval(nm)：")), stepping_);
    form->addRow(NamedLabel(general, "lblScanSpeed", QStringLiteral("Scan Speed：")), speed_);
    referLabel_ = new QLabel(QStringLiteral("Reference Test："), general);
    referLabel_->setObjectName(QStringLiteral("lblReferTimes"));
    form->addRow(referLabel_, referTimes_);
    form->addRow(NamedLabel(general, "lblDecimals", QStringLiteral("Decimals：")), decimals_);
    grid->addLayout(form, 2, 0);

    scanBox_ = new TScanModeBox({QStringLiteral("Once"), QStringLiteral("Repeat"), QStringLiteral("Auto")}, general);
    grid->addWidget(scanBox_, 2, 1);
    saveBox_ = new TSaveModeBox(QStringLiteral("Spectrum scan data files (*.std)"), eftSpectrum, general);
    grid->addWidget(saveBox_, 3, 0, 1, 2);

    overlay_ = new QCheckBox(QStringLiteral("Overlay"), general);
    overlay_->setObjectName(QStringLiteral("cbOverlay"));
    grid->addWidget(overlay_, 4, 0);

    // ---- Samples ----
    auto* samples = new QWidget(pages_);
    samples->setObjectName(QStringLiteral("tsSamples"));
    pages_->addTab(samples, QStringLiteral("Samples"));
    auto* sf = new QFormLayout(samples);
    // Sample name and remarks start from the print record.
    auto* sample = sample_ = new QLineEdit(print.Sample, samples);
    sample->setObjectName(QStringLiteral("edtSample"));
    auto* remarks = remarks_ = new QLineEdit(print.Remarks, samples);
    remarks->setObjectName(QStringLiteral("edtRemarks"));
    sf->addRow(NamedLabel(samples, "lblSample", QStringLiteral("Sample Name:")), sample);
    sf->addRow(NamedLabel(samples, "lblRemarks", QStringLiteral("Remarks:")), remarks);
    auto* who = new QGroupBox(QStringLiteral("Mode"), samples);
    who->setObjectName(QStringLiteral("rgSampleMode"));
    RadioGroup(who, {QStringLiteral("Self"), QStringLiteral("Communal")})->button(0)->setChecked(true);
    sf->addRow(who);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    NameOkCancel(buttons);
    // accepted goes to okClicked, not accept, so a record that fails validation keeps the dialog
    // open.
    connect(buttons, &QDialogButtonBox::accepted, this, &TFormSpectrumParam::okClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    top->addWidget(buttons);

    // ---- values ----
    setDataMode(p.ResultType);
    // Any ResultType above 3 checks the "R" button.
    dataMode_->button(std::min<int>(p.ResultType, 3))->setChecked(true);
    // setDataMode has just reset both values to the mode's preset, so the stored range is applied
    // after it; a stored value outside the preset's limits is clamped by the spin box.
    resultMin_->setValue(p.ResultMin);
    resultMax_->setValue(p.ResultMax);
    // Only a user click resets the range to the preset; the programmatic setChecked above emits no
    // idClicked.
    connect(dataMode_, &QButtonGroup::idClicked, this, [this](int id) {
        setDataMode(id);
    });
    // Tenths to nanometres: 2000 shows as 200.0.
    waveMin_->setValue(p.WaveMin / 10.0);
    waveMax_->setValue(p.WaveMax / 10.0);
    // If no kSteppings entry equals the stored stepping, position 2, "1", is shown.
    int stepIndex = 2;
    for (int i = 0; i < 6; ++i)
        if (kSteppings[i] == p.Stepping) stepIndex = i;
    stepping_->setCurrentIndex(stepIndex);
    speed_->setCurrentIndex(std::min<int>(p.ScanSpeed, 2));
    // A stored count of 1 shows "Once"; any other count shows "Repeat".
    referTimes_->setCurrentIndex(p.TestReferTimes == 1 ? 0 : 1);
    // A stored baseline per cell stands for the reference: no reference pass.
    const bool hideRefer = CapabilitiesOf(profile).Cells == TCellScheme::BaselinePerCell;
    referLabel_->setVisible(!hideRefer);
    referTimes_->setVisible(!hideRefer);
    // Decimals are clamped to 2 ... 5 and shifted to positions 0 ... 3, so a stored 6 shows "5".
    decimals_->setCurrentIndex(std::clamp<int>(p.ResultDecimal, 2, 5) - 2);
    scanBox_->setValues(p.ScanMode, p.TimeInterval, p.ReapeatTimes);
    saveBox_->setValues(p.SaveMode, p.SpecFileName);
    overlay_->setChecked(p.Overlay);
}

// Each preset gives the spin boxes' limits, decimals and step, and the starting range: Abs starts
// at 0 ... 4, T% at 0 ... 100, E at 0 ... 10; R and any other mode get a fixed 0 ... 999.9.
void TFormSpectrumParam::setDataMode(int mode) {
    struct Preset {
        double lo, hi;
        int decimals;
        double step, from, to;
    };
    Preset s;
    switch (mode) {
    case dmAbs: s = {profile_.AbsMin, profile_.AbsMax, 3, 0.001, 0, 4}; break;
    case dmTrans: s = {profile_.TMin, profile_.TMax, 1, 1, 0, 100}; break;
    case dmEnergy: s = {profile_.EMin, profile_.EMax, 1, 0.1, 0, 10}; break;
    default: s = {0, 999.9, 1, 0.1, 0, 999.9}; break;
    }
    for (QDoubleSpinBox* e : {resultMin_, resultMax_}) {
        e->setDecimals(s.decimals);
        e->setRange(s.lo, s.hi);
        e->setSingleStep(s.step);
    }
    // Values are set after the new range, so they are clamped to it.
    resultMin_->setValue(s.from);
    resultMax_->setValue(s.to);
}

TSpectrumExamParam TFormSpectrumParam::collect() const {
    // Fields the form does not show keep their incoming values.
    TSpectrumExamParam p = initial_;
    p.ResultType = static_cast<uint8_t>(std::max(0, dataMode_->checkedId()));
    // The small epsilon keeps a product that lands just below a whole number, such as 200.3 x 10,
    // from truncating one tenth too low.
    p.WaveMin = static_cast<int32_t>(waveMin_->value() * 10.0 + 1e-9);
    p.WaveMax = static_cast<int32_t>(waveMax_->value() * 10.0 + 1e-9);
    // The display range is written only when the maximum exceeds the minimum by more than 0.00001;
    // otherwise the incoming range stays.
    if (resultMax_->value() - resultMin_->value() > 0.00001) {
        p.ResultMin = static_cast<float>(resultMin_->value());
        p.ResultMax = resultMax_->value();
    }
    p.Stepping = static_cast<uint16_t>(kSteppings[std::max(0, stepping_->currentIndex())]);
    p.ScanSpeed = static_cast<uint8_t>(std::max(0, speed_->currentIndex()));
    // Models with a stored baseline per cell keep the incoming count; elsewhere "Once" stores 1
    // and "Repeat" stores 3.
    if (CapabilitiesOf(profile_).Cells != TCellScheme::BaselinePerCell) p.TestReferTimes = referTimes_->currentIndex() == 0 ? 1 : 3;
    p.ResultDecimal = static_cast<uint16_t>(decimals_->currentIndex() + 2);
    p.ScanMode = static_cast<uint8_t>(scanBox_->mode());
    // The interval is taken for every scan mode but 0, the repeat count only for mode 1; the other
    // cases keep the incoming values.
    if (p.ScanMode != 0) p.TimeInterval = static_cast<uint16_t>(scanBox_->interval());
    if (p.ScanMode == 1) p.ReapeatTimes = static_cast<uint16_t>(scanBox_->repeat());
    p.SaveMode = static_cast<uint8_t>(saveBox_->saveMode());
    p.SpecFileName = saveBox_->fileName();
    p.Overlay = overlay_->isChecked();
    // Cell positions follow from the model.
    const int cells = profile_.CellCount;
    const TModelCapabilities caps = CapabilitiesOf(profile_);
    // Unless the model leaves the reference to the mode, only ReferCellNo is recomputed and
    // SampleCell keeps its incoming value; otherwise the cells are 1 and 2.
    if (caps.ReferencePlace != TReferencePlace::ModeDefault)
        p.ReferCellNo = static_cast<uint16_t>(caps.ReferCellNo(cells, p.ReferCellNo));
    else
        p.ReferCellNo = 1, p.SampleCell = 2;
    // Reflectance overrides both cells after the step above, whatever the model.
    if (p.ResultType == dmReflect) p.ReferCellNo = 5, p.SampleCell = 5;
    return p;
}

QString TFormSpectrumParam::sampleName() const { return sample_->text().trimmed(); }
QString TFormSpectrumParam::remarks() const { return remarks_->text().trimmed(); }

void TFormSpectrumParam::okClicked() {
    const TSpectrumExamParam p = collect();
    // Compared in tenths, so equal ends such as 200.0 and 200.0 (2000 and 2000) are refused too.
    if (p.WaveMax <= p.WaveMin) {
        ErrorBox(this, UiText2(QStringLiteral("Wavelength range setting is error!"), QStringLiteral("波长范围设置错误!")));
        return;
    }
    // Save mode 0 needs a file name; the other save modes pass with an empty one.
    if (p.SaveMode == 0 && p.SpecFileName.isEmpty()) {
        ErrorBox(this, UiText(QStringLiteral("M23"), QStringLiteral("Save Path Error!")));
        return;
    }
    result_ = p;
    accept();
}

}  // namespace absorbix
