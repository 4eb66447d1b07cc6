/*
 * Edits a copy of a TPesticideParam in a modal dialog. The widgets are filled from the copy; only
 * when OK passes acceptParam is the copy replaced, and the window then reads it back through
 * param(). Cancel leaves the copy as it was. The wavelength is edited in nanometres but stored in
 * tenths. The reference place is not edited: it comes from the instrument profile's capabilities.
 */
#include "modes/pesticide/window/form_pesticide_param.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "instrument/model_capabilities.h"
#include "kit/dialog_runner.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "records/exam_file.h"

namespace absorbix {

namespace {

// Gives each label an object name, like the other widgets in this dialog.
QLabel* Label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

TFormPesticideParam::TFormPesticideParam(const TInstrumentTypeParameter& profile, const TPesticideParam& param,
                                         QWidget* parent)
    : LanguageDialog(parent), profile_(profile), param_(param) {
    setObjectName(QStringLiteral("FormPesticideParam"));
    setWindowTitle(QStringLiteral("Pesticide Parameter"));
    buildUi();
}

void TFormPesticideParam::buildUi() {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    layout->addLayout(top);

    auto* measureBox = new QGroupBox(QStringLiteral("Pesticide Parameter"), this);
    measureBox->setObjectName(QStringLiteral("gbPesticide"));
    auto* form = new QFormLayout(measureBox);
    // Tenths of a nanometre shown as nanometres with one decimal, so 4100 shows as "410.0".
    wave_ = new QLineEdit(QString::number(param_.Wavelength / 10.0, 'f', 1), measureBox);
    wave_->setObjectName(QStringLiteral("edtWave"));
    form->addRow(Label(measureBox, "lblWave", QStringLiteral("Wavelength(nm):")), wave_);
    decimals_ = new QComboBox(measureBox);
    decimals_->setObjectName(QStringLiteral("cbDecimal"));
    // Item i stands for i + 2 decimals.
    decimals_->addItems({"2", "3", "4", "5"});
    // Out-of-range values are clamped: a stored 0 shows as 2 and a stored 7 as 5, which OK then
    // saves.
    decimals_->setCurrentIndex(std::clamp<int>(param_.ResultDecimal, 2, 5) - 2);
    form->addRow(Label(measureBox, "lblDecimal", QStringLiteral("Decimals：")), decimals_);
    referenceTest_ = new QComboBox(measureBox);
    referenceTest_->setObjectName(QStringLiteral("cbReferenceTest"));
    referenceTest_->addItems({QStringLiteral("Once"), QStringLiteral("Repeat")});
    referenceTest_->setCurrentIndex(param_.ReferScanRepeat ? 1 : 0);
    form->addRow(Label(measureBox, "lblReferenceTest", QStringLiteral("Reference Test：")), referenceTest_);
    speed_ = new QComboBox(measureBox);
    speed_->setObjectName(QStringLiteral("cbSpeed"));
    speed_->addItems({QStringLiteral("Fast"), QStringLiteral("Middle"), QStringLiteral("Slow")});
    // Speeds above 2 show as Slow.
    speed_->setCurrentIndex(std::min<int>(param_.ScanSpeed, 2));
    form->addRow(Label(measureBox, "lblSpeed", QStringLiteral("Scan Speed：")), speed_);
    top->addWidget(measureBox);

    auto* repeatBox = new QGroupBox(QStringLiteral("Reapeat"), this);
    repeatBox->setObjectName(QStringLiteral("gbRepeat"));
    auto* repeatForm = new QFormLayout(repeatBox);
    none_ = new QRadioButton(QStringLiteral("None"), repeatBox);
    none_->setObjectName(QStringLiteral("rbNone"));
    repeat_ = new QRadioButton(QStringLiteral("Repeat"), repeatBox);
    repeat_->setObjectName(QStringLiteral("rbRepeat"));
    auto* radios = new QHBoxLayout;
    radios->addWidget(none_);
    radios->addWidget(repeat_);
    repeatForm->addRow(radios);
    interval_ = new QSpinBox(repeatBox);
    interval_->setObjectName(QStringLiteral("seInterval"));
    interval_->setRange(0, 9999);
    interval_->setValue(param_.TimeInterval);
    repeatForm->addRow(Label(repeatBox, "lblTimeInterval", QStringLiteral("Time Interval(S)：")), interval_);
    times_ = new QSpinBox(repeatBox);
    times_->setObjectName(QStringLiteral("seTimes"));
    times_->setRange(1, 9999);
    // At least 1, matching the spin box range.
    times_->setValue(std::max<int>(param_.ReapeatTimes, 1));
    QLabel* timesLabel = Label(repeatBox, "lblRepeatTimes", QStringLiteral("Repeat Times(&n)："));
    timesLabel->setBuddy(times_);
    repeatForm->addRow(timesLabel, times_);
    (param_.ScanMode != 0 ? repeat_ : none_)->setChecked(true);
    // Toggling None also toggles Repeat, so this one connection updates both cases.
    connect(none_, &QRadioButton::toggled, this, [this] { updateRepeat(); });
    top->addWidget(repeatBox);

    auto* saveBox = new QGroupBox(QStringLiteral("Save Mode"), this);
    saveBox->setObjectName(QStringLiteral("gbSaveMode"));
    auto* saveLayout = new QVBoxLayout(saveBox);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(Label(saveBox, "lblDataFile", QStringLiteral("Data File：")));
    file_ = new QLineEdit(param_.PesticideFileName, saveBox);
    file_->setObjectName(QStringLiteral("edtDataFile"));
    fileRow->addWidget(file_, 1);
    auto* browse = new QPushButton(QStringLiteral("......"), saveBox);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    fileRow->addWidget(browse);
    saveLayout->addLayout(fileRow);
    auto* modes = new QHBoxLayout;
    autoSave_ = new QRadioButton(QStringLiteral("Auto Save "), saveBox);
    autoSave_->setObjectName(QStringLiteral("rbAutoSave"));
    manual_ = new QRadioButton(QStringLiteral("Manual"), saveBox);
    manual_->setObjectName(QStringLiteral("rbManual"));
    notSave_ = new QRadioButton(QStringLiteral("Not Save"), saveBox);
    notSave_->setObjectName(QStringLiteral("rbNotSave"));
    modes->addWidget(autoSave_);
    modes->addWidget(manual_);
    modes->addWidget(notSave_);
    saveLayout->addLayout(modes);
    (param_.SaveMode == 0 ? autoSave_ : param_.SaveMode == 1 ? manual_ : notSave_)->setChecked(true);
    average_ = new QCheckBox(QStringLiteral("Average"), saveBox);
    average_->setObjectName(QStringLiteral("cbAverage"));
    average_->setChecked(param_.DoAverage);
    saveLayout->addWidget(average_);
    layout->addWidget(saveBox);
    connect(browse, &QPushButton::clicked, this, [this] {
        // The dialog opens at the current file text, and the chosen name then gets the pesticide
        // file extension.
        QFileDialog dlg(this, QString(), file_->text(), QStringLiteral("Pesticide exam data files (*.ptd)"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        if (RunDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return;
        QString name = dlg.selectedFiles().front();
        ChangeExamFileExt(name, eftPesticide);
        file_->setText(name);
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("bbButtons"));
    layout->addWidget(buttons);
    // A failed check keeps the dialog open so the entry can be corrected.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (acceptParam()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Sets the initial enabled state of the repeat fields.
    updateRepeat();
}

void TFormPesticideParam::updateRepeat() {
    const bool on = repeat_->isChecked();
    interval_->setEnabled(on);
    times_->setEnabled(on);
}

bool TFormPesticideParam::acceptParam() {
    bool ok = false;
    // Parsed in the C locale, so only '.' is a decimal point; "410,5" fails whatever the system
    // locale.
    const double nm = QLocale::c().toDouble(wave_->text().trimmed(), &ok);
    // Inclusive check against the profile's limits in nanometres.
    if (!ok || !std::isfinite(nm) || nm < profile_.WaveMin || nm > profile_.WaveMax) {
        ErrorBox(this, UiText2(QStringLiteral("Wavelength Setting Error!"), QStringLiteral("波长设置错误!")));
        return false;
    }
    const QString file = file_->text().trimmed();
    // An empty file name is refused only for auto save.
    if (autoSave_->isChecked() && file.isEmpty()) {
        ErrorBox(this, UiText2(QStringLiteral("Save Path Error!"), QStringLiteral("保存路径错误!")));
        return false;
    }
    TPesticideParam p = param_;
    // Converts to tenths, dropping any further digits (410.37 gives 4103). The small offset keeps
    // a product that lands just below an integer, as 410.3 x 10 can, from dropping by one tenth.
    p.Wavelength = static_cast<int32_t>(std::floor(nm * 10.0 + 1e-6));
    p.ResultType = 0;
    p.ScanSpeed = static_cast<uint8_t>(speed_->currentIndex());
    // Inverts the index mapping, so item 0 becomes 2 decimals.
    p.ResultDecimal = static_cast<uint16_t>(decimals_->currentIndex() + 2);
    p.ReferScanRepeat = referenceTest_->currentIndex() == 1;
    p.ScanMode = repeat_->isChecked() ? 1 : 0;
    p.ReapeatTimes = static_cast<uint16_t>(times_->value());
    p.TimeInterval = static_cast<uint16_t>(interval_->value());
    p.PesticideFileName = file;
    p.SaveMode = autoSave_->isChecked() ? 0 : manual_->isChecked() ? 1 : 2;
    p.DoAverage = average_->isChecked();
    // The reference place by the model: the holder's own place where it has
    // one, else place 1 with the sample in place 2.
    const TModelCapabilities caps = CapabilitiesOf(profile_);
    // The reference place is recomputed from the profile on every OK.
    p.ReferCellNo = static_cast<uint16_t>(caps.ReferCellNo(profile_.CellCount, 1));
    // Other reference places keep the first sample cell as it was.
    if (caps.ReferencePlace == TReferencePlace::ModeDefault) p.FirstSampleCell = 2;
    param_ = p;
    return true;
}

}  // namespace absorbix
