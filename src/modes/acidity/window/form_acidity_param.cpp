/*
 * Dialog that edits an acidity parameter record. The constructor copies the record and builds the
 * widgets, filling them from it. Choosing a method shows only the wavelength and coefficient
 * fields that method uses, and the set methods fill fields as a user would. OK runs acceptParam,
 * which checks the entries and builds a new record from a copy of the old; it stores the new
 * record only when every check passes, so a refused or cancelled dialog leaves the held record
 * unchanged.
 */
#include "modes/acidity/window/form_acidity_param.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>

#include "instrument/model_capabilities.h"
#include "kit/dialogs/save_mode_box.h"
#include "kit/dialogs/scan_mode_box.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "modes/acidity/acidity_method.h"
#include "records/result_format.h"

namespace absorbix {

namespace {

// Creates a label owned by parent, with an object name so it can be found by that name.
QLabel* Label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

TFormAcidityParam::TFormAcidityParam(const TInstrumentTypeParameter& profile, const TAcidityParam& param,
                                     QWidget* parent)
    : LanguageDialog(parent), profile_(profile), param_(param) {
    setObjectName(QStringLiteral("FormAcidityParam"));
    setWindowTitle(QStringLiteral("Acidity Parameter"));
    buildUi();
}

void TFormAcidityParam::buildUi() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    // ---- method and wavelengths ----
    auto* methodBox = new QGroupBox(QStringLiteral("Method："), this);
    methodBox->setObjectName(QStringLiteral("gbMethod"));
    auto* m = new QFormLayout(methodBox);
    method_ = new QComboBox(methodBox);
    method_->setObjectName(QStringLiteral("cbMethod"));
    method_->addItems({QStringLiteral("Single WaveLength Method"), QStringLiteral("Double Wavelength Equal Absorb Method"),
                       QStringLiteral("Double Wavelength Coef Multi  Method"), QStringLiteral("Three WaveLength Method")});
    m->addRow(method_);
    // Each wavelength spin box takes only whole nanometres inside the profile's range: 190.5 to
    // 1100.2 gives 191 to 1100.
    auto spin = [&](const char* name) {
        auto* s = new QSpinBox(methodBox);
        s->setObjectName(QString::fromLatin1(name));
        s->setRange(static_cast<int>(std::ceil(profile_.WaveMin)), static_cast<int>(std::floor(profile_.WaveMax)));
        s->setSuffix(QStringLiteral(" nm"));
        return s;
    };
    main_ = spin("seMainWave");
    base1_ = spin("seBaseWave1");
    base2_ = spin("seBaseWave2");
    mainLabel_ = Label(methodBox, "lblMainWave", QStringLiteral("M WL："));
    base1Label_ = Label(methodBox, "lblBaseWave1", QStringLiteral("B WL1："));
    base2Label_ = Label(methodBox, "lblBaseWave2", QStringLiteral("B WL2："));
    coefLabel_ = Label(methodBox, "lblCoefficient", QStringLiteral("Coefficient："));
    // The coefficient is typed as text and is checked only on OK.
    coefficient_ = new QLineEdit(QStringLiteral("1"), methodBox);
    coefficient_->setObjectName(QStringLiteral("edtCoefficient"));
    coefficient_->setMaximumWidth(110);
    m->addRow(mainLabel_, main_);
    m->addRow(base1Label_, base1_);
    m->addRow(base2Label_, base2_);
    m->addRow(coefLabel_, coefficient_);
    grid->addWidget(methodBox, 0, 0);

    // ---- curve and reference ----
    auto* other = new QFormLayout;
    unit_ = new QComboBox(this);
    unit_->setObjectName(QStringLiteral("cbUnit"));
    unit_->addItems(UnitTexts());
    other->addRow(Label(this, "lblUnit", QStringLiteral("PH. Unit:")), unit_);
    zeroInsert_ = new QCheckBox(QStringLiteral("Insert Zero"), this);
    zeroInsert_->setObjectName(QStringLiteral("cbZeroInsert"));
    other->addRow(zeroInsert_);
    referenceTest_ = new QComboBox(this);
    referenceTest_->setObjectName(QStringLiteral("cbReferenceTest"));
    referenceTest_->addItems({QStringLiteral("Once"), QStringLiteral("Repeat")});
    QLabel* referenceLabel = Label(this, "lblReferenceTest", QStringLiteral("Reference Test："));
    other->addRow(referenceLabel, referenceTest_);
    // The zero set stands for the reference of a model with a zero per cell.
    const bool zeroSet = CapabilitiesOf(profile_).Cells == TCellScheme::BaselinePerCell;
    // Such a model hides the reference choice, but its value is still read and stored on OK.
    referenceLabel->setVisible(!zeroSet);
    referenceTest_->setVisible(!zeroSet);
    grid->addLayout(other, 0, 1, Qt::AlignTop);

    // Index 0 is None and 1 is Repeat, the values that OK stores as ScanMode.
    scanBox_ = new TScanModeBox({QStringLiteral("None"), QStringLiteral("Repeat")}, this);
    scanBox_->setTitle(QStringLiteral("Reapeat"));
    grid->addWidget(scanBox_, 1, 0);
    saveBox_ = new TSaveModeBox(UiText2(QStringLiteral("Acidity scan data files (*.adt)"),
                                        QStringLiteral("酸度测量数据文件(*.adt)")),
                                eftAcidity, this);
    grid->addWidget(saveBox_, 1, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    // The dialog closes only when acceptParam takes the entries; otherwise it stays open after the
    // message.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (acceptParam()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // ---- the record ----
    method_->setCurrentIndex(std::clamp<int>(param_.ExamMethod, 0, 3));
    // Stored wavelengths are in tenths of nm and divided as integers (4505 shows 450); a missing
    // one takes the fallback, so a single-wavelength record shows 450 and 550 for the base
    // wavelengths.
    const auto nm = [&](size_t i, int fallback) {
        return i < param_.Waves.size() ? param_.Waves[i] / 10 : fallback;
    };
    main_->setValue(nm(0, 500));
    base1_->setValue(nm(1, 450));
    base2_->setValue(nm(2, 550));
    // A stored unit out of range shows as the nearest entry of the list.
    unit_->setCurrentIndex(std::clamp<int>(param_.ConcUnit, 0, unit_->count() - 1));
    // "Insert Zero" is chosen anew each time the dialog opens.
    zeroInsert_->setChecked(false);
    referenceTest_->setCurrentIndex(param_.ReferScanRepeat ? 1 : 0);
    // Only ScanMode 1 shows as Repeat; any other stored mode shows as None.
    scanBox_->setValues(param_.ScanMode == 1 ? 1 : 0, param_.TimeInterval, param_.ReapeatTimes);
    saveBox_->setValues(param_.SaveMode, param_.AcidityFileName);
    // Called once before the connection below, so the fields match the starting method.
    updateMethod();
    connect(method_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { updateMethod(); });
}

void TFormAcidityParam::updateMethod() {
    const std::array<bool, 4> shown = shownFields();
    main_->setVisible(shown[0]);
    mainLabel_->setVisible(shown[0]);
    base1_->setVisible(shown[1]);
    base1Label_->setVisible(shown[1]);
    base2_->setVisible(shown[2]);
    base2Label_->setVisible(shown[2]);
    coefficient_->setVisible(shown[3]);
    coefLabel_->setVisible(shown[3]);
}

std::array<bool, 4> TFormAcidityParam::shownFields() const {
    const int method = method_->currentIndex();
    // The main wavelength always shows; base 1 shows for methods 1 to 3, base 2 only for method 3,
    // and the coefficient only for method 2.
    return {true, method >= 1, method == 3, method == 2};
}

void TFormAcidityParam::setMethod(int method) { method_->setCurrentIndex(std::clamp(method, 0, 3)); }

void TFormAcidityParam::setWaves(int main, int base1, int base2) {
    main_->setValue(main);
    // A base wavelength of zero or less leaves that field as it is.
    if (base1 > 0) base1_->setValue(base1);
    if (base2 > 0) base2_->setValue(base2);
}

void TFormAcidityParam::setCoefficient(const QString& text) { coefficient_->setText(text); }
void TFormAcidityParam::setUnit(int index) { unit_->setCurrentIndex(index); }
void TFormAcidityParam::setZeroInsert(bool on) { zeroInsert_->setChecked(on); }

void TFormAcidityParam::setRepeat(bool on, int times, int interval) {
    // The box takes the interval before the repeat count, the reverse of this method's order.
    scanBox_->setValues(on ? 1 : 0, interval, times);
}

// On gives save mode 0 (Auto Save), off gives 1 (Manual).
void TFormAcidityParam::setAutoSave(bool on, const QString& file) { saveBox_->setValues(on ? 0 : 1, file); }

// Shows the translated text for the key, or the English and Chinese pair when there is no key, and
// returns false so that callers can return it.
bool TFormAcidityParam::refuse(const QString& english, const QString& key, const QString& chinese) {
    InformationBox(this, key.isEmpty() ? UiText2(english, chinese) : UiText(key, english));
    return false;
}

bool TFormAcidityParam::acceptParam() {
    const int method = method_->currentIndex();
    // Wavelengths go in as tenths of nm, in the order main, base 1, base 2.
    std::vector<int32_t> waves{main_->value() * 10};
    if (method >= 1) waves.push_back(base1_->value() * 10);
    if (method == 3) waves.push_back(base2_->value() * 10);
    // Any two equal wavelengths refuse the entries, for example 500 and 500 nm with method 1.
    for (size_t i = 0; i < waves.size(); ++i)
        for (size_t j = i + 1; j < waves.size(); ++j)
            if (waves[i] == waves[j])
                return refuse(QStringLiteral("Error,Same Wavelength!"), QStringLiteral("M32"), {});
    std::optional<double> coefficient;
    if (method == 2) {
        const QString typed = coefficient_->text().trimmed();
        if (typed.isEmpty()) return refuse(QStringLiteral("Error,No Coefficient!"), QStringLiteral("M34"), {});
        bool ok = false;
        // The C locale reads a point as the decimal mark whatever the system's locale.
        const double k = QLocale::c().toDouble(typed, &ok);
        // The coefficient goes into the formula: a number only.
        if (!ok || !std::isfinite(k))
            return refuse(QStringLiteral("Error,Not A Number!"), {}, QStringLiteral("错误,不是数字!"));
        coefficient = k;
    }
    // Auto save (mode 0) needs a file name; the other modes do not.
    if (saveBox_->saveMode() == 0 && saveBox_->fileName().trimmed().isEmpty()) {
        ErrorBox(this, UiText(QStringLiteral("M23"), QStringLiteral("Save Path Error!")));
        return false;
    }
    // Works on a copy, so param_ changes only when every check passes.
    TAcidityParam p = param_;
    if (SetAcidityMethod(p, method, waves, coefficient) != TQuantMethodFault::None)
        return refuse(QStringLiteral("Error,Same Wavelength!"), QStringLiteral("M32"), {});
    p.ConcUnit = static_cast<uint8_t>(unit_->currentIndex());
    p.ZeroInsert = zeroInsert_->isChecked();
    p.ReferScanRepeat = referenceTest_->currentIndex() == 1;
    p.ScanMode = static_cast<uint8_t>(scanBox_->mode());
    // The repeat count and interval change only in Repeat mode; otherwise the record keeps the
    // ones it had.
    if (p.ScanMode == 1) {
        p.ReapeatTimes = static_cast<uint16_t>(scanBox_->repeat());
        p.TimeInterval = static_cast<uint16_t>(scanBox_->interval());
    }
    p.AcidityFileName = saveBox_->fileName().trimmed();
    p.SaveMode = static_cast<uint8_t>(saveBox_->saveMode());
    const TModelCapabilities caps = CapabilitiesOf(profile_);
    // The reference cell always comes from the instrument profile, not from the record.
    p.ReferCellNo = static_cast<uint16_t>(caps.ReferCellNo(profile_.CellCount, 1));
    // A model without several cells resets FirstSampleCell to 2.
    if (!caps.MultiCell()) p.FirstSampleCell = 2;
    param_ = p;
    return true;
}

}  // namespace absorbix
