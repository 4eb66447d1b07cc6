/*
 * Builds and runs the DNA/protein parameter dialog. The constructor lays out the method,
 * measuring, repeat and save-mode groups, fills them from the record it was given, and only then
 * connects the signals, so filling the controls triggers nothing. Choosing a method loads its
 * preset wavelengths and coefficients, and each edit of a coefficient rebuilds the two formula
 * labels. OK goes through acceptParam, which runs its checks in a fixed order and writes a new
 * record into param_ only when every check passes. The public setters work on the same controls a
 * user would.
 */
#include "modes/dnaprot/window/form_dnaprot_param.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QLocale>
#include <algorithm>
#include <cmath>

#include "instrument/model_capabilities.h"
#include "kit/dialog_runner.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "records/result_format.h"

namespace absorbix {

namespace {

QLabel* Label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The validator only limits which characters can be typed, so text like "1.2.3" or "." still gets
// through; acceptParam parses each coefficient with CoefficientText for that reason.
QLineEdit* CoefficientEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Digits and the decimal point only.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
    e->setMaximumWidth(90);
    return e;
}

}  // namespace

TFormDNAProtParam::TFormDNAProtParam(const TInstrumentTypeParameter& profile, const TDNAProtParam& param,
                                     QWidget* parent)
    : LanguageDialog(parent), profile_(profile), param_(param) {
    setObjectName(QStringLiteral("FormDNAProtParam"));
    setWindowTitle(QStringLiteral("DNA/Protein Parameter"));
    buildUi();
}

void TFormDNAProtParam::buildUi() {
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);

    // ---- method, wavelengths, coefficients ----
    auto* methodBox = new QGroupBox(QStringLiteral("Method"), this);
    methodBox->setObjectName(QStringLiteral("gbMethod"));
    auto* m = new QGridLayout(methodBox);
    method_ = new QComboBox(methodBox);
    method_->setObjectName(QStringLiteral("cbMethod"));
    method_->addItems({QStringLiteral("A230/A260   "), QStringLiteral("A280/A260      "), QStringLiteral("User-defined")});
    m->addWidget(method_, 0, 0, 1, 3);
    auto spin = [&](const char* name) {
        auto* s = new QSpinBox(methodBox);
        s->setObjectName(QString::fromLatin1(name));
        // The instrument range is rounded inward, so every whole nanometre offered is inside it.
        // For example, 190.5 to 1100.0 gives 191 to 1100. The spin boxes show nanometres, while
        // the record keeps tenths of a nanometre (see the loading code and acceptParam).
        s->setRange(static_cast<int>(std::ceil(profile_.WaveMin)), static_cast<int>(std::floor(profile_.WaveMax)));
        return s;
    };
    wave1_ = spin("seWave1");
    wave2_ = spin("seWave2");
    m->addWidget(Label(methodBox, "lblWave", QStringLiteral("WL(A1,A2)：")), 1, 0);
    m->addWidget(wave1_, 1, 1);
    m->addWidget(wave2_, 1, 2);
    df1_ = CoefficientEdit(methodBox, "edtDf1");
    df2_ = CoefficientEdit(methodBox, "edtDf2");
    pf1_ = CoefficientEdit(methodBox, "edtPf1");
    pf2_ = CoefficientEdit(methodBox, "edtPf2");
    m->addWidget(Label(methodBox, "lblDf", QStringLiteral("Df(A1,A2)：")), 2, 0);
    m->addWidget(df1_, 2, 1);
    m->addWidget(df2_, 2, 2);
    m->addWidget(Label(methodBox, "lblPf", QStringLiteral("Pf(A1,A2)：")), 3, 0);
    m->addWidget(pf1_, 3, 1);
    m->addWidget(pf2_, 3, 2);
    // Both labels start empty; updateLabels fills them once the coefficients are in place.
    dnaLabel_ = Label(methodBox, "lblDNAFormula", QString());
    protLabel_ = Label(methodBox, "lblProtFormula", QString());
    m->addWidget(dnaLabel_, 4, 0, 1, 3);
    m->addWidget(protLabel_, 5, 0, 1, 3);
    // R, the coefficient of the 320 nm background correction. acceptParam checks that it is a
    // number only while the correction is ticked.
    coef_ = new QLineEdit(methodBox);
    coef_->setObjectName(QStringLiteral("edtReviseCoef"));
    coef_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), coef_));
    coef_->setMaximumWidth(90);
    m->addWidget(Label(methodBox, "lblReviseCoef", QStringLiteral("Revise Coef：")), 6, 0);
    m->addWidget(coef_, 6, 1);
    revise_ = new QCheckBox(QStringLiteral("320nm Background Revise"), methodBox);
    revise_->setObjectName(QStringLiteral("cbWlRevise"));
    m->addWidget(revise_, 7, 0, 1, 3);
    grid->addWidget(methodBox, 0, 0, 2, 1);

    // ---- measuring ----
    auto* other = new QFormLayout;
    speed_ = new QComboBox(this);
    speed_->setObjectName(QStringLiteral("cbSpeed"));
    speed_->addItems({QStringLiteral("Fast"), QStringLiteral("Middle"), QStringLiteral("Slow")});
    decimals_ = new QComboBox(this);
    decimals_->setObjectName(QStringLiteral("cbDecimals"));
    decimals_->addItems({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    referenceTest_ = new QComboBox(this);
    referenceTest_->setObjectName(QStringLiteral("cbReferenceTest"));
    referenceTest_->addItems({QStringLiteral("Once"), QStringLiteral("Repeat")});
    unit_ = new QComboBox(this);
    unit_->setObjectName(QStringLiteral("cbUnit"));
    unit_->addItems(UnitTexts());
    other->addRow(Label(this, "lblScanSpeed", QStringLiteral("Scan Speed：")), speed_);
    other->addRow(Label(this, "lblDecimals", QStringLiteral("Decimals：")), decimals_);
    QLabel* referenceLabel = Label(this, "lblReferenceTest", QStringLiteral("Reference Test："));
    other->addRow(referenceLabel, referenceTest_);
    other->addRow(Label(this, "lblUnit", QStringLiteral("Conc. Unit:")), unit_);
    grid->addLayout(other, 0, 1);
    // The zero set stands for the reference of a model with a zero per cell.
    const bool zeroSet = CapabilitiesOf(profile_).Cells == TCellScheme::BaselinePerCell;
    // Hiding does not reset the combo: acceptParam still writes ReferScanRepeat from its index.
    referenceLabel->setVisible(!zeroSet);
    referenceTest_->setVisible(!zeroSet);

    auto* repeatBox = new QGroupBox(QStringLiteral("Reapeat"), this);
    repeatBox->setObjectName(QStringLiteral("gbRepeat"));
    auto* r = new QFormLayout(repeatBox);
    once_ = new QRadioButton(QStringLiteral("Once"), repeatBox);
    once_->setObjectName(QStringLiteral("rbOnce"));
    repeat_ = new QRadioButton(QStringLiteral("Repeat"), repeatBox);
    repeat_->setObjectName(QStringLiteral("rbRepeat"));
    auto* radios = new QHBoxLayout;
    radios->addWidget(once_);
    radios->addWidget(repeat_);
    r->addRow(radios);
    interval_ = new QSpinBox(repeatBox);
    interval_->setObjectName(QStringLiteral("seInterval"));
    // An interval of 0 is accepted, but at least one repeat is required.
    interval_->setRange(0, 9999);
    times_ = new QSpinBox(repeatBox);
    times_->setObjectName(QStringLiteral("seTimes"));
    times_->setRange(1, 9999);
    r->addRow(Label(repeatBox, "lblTimeInterval", QStringLiteral("Time Interval(S)：")), interval_);
    QLabel* timesLabel = Label(repeatBox, "lblRepeatTimes", QStringLiteral("Repeat Times(&n)："));
    timesLabel->setBuddy(times_);
    r->addRow(timesLabel, times_);
    grid->addWidget(repeatBox, 1, 1);

    auto* saveBox = new QGroupBox(QStringLiteral("Save Mode"), this);
    saveBox->setObjectName(QStringLiteral("gbSaveMode"));
    auto* s = new QGridLayout(saveBox);
    autoSave_ = new QRadioButton(QStringLiteral("Auto Save "), saveBox);
    autoSave_->setObjectName(QStringLiteral("rbAutoSave"));
    manual_ = new QRadioButton(QStringLiteral("Manual"), saveBox);
    manual_->setObjectName(QStringLiteral("rbManual"));
    file_ = new QLineEdit(saveBox);
    file_->setObjectName(QStringLiteral("edtFile"));
    auto* browse = new QPushButton(QStringLiteral("......"), saveBox);
    browse->setObjectName(QStringLiteral("btnFile"));
    s->addWidget(autoSave_, 0, 0);
    s->addWidget(manual_, 0, 1);
    s->addWidget(Label(saveBox, "lblDataFile", QStringLiteral("Data File：")), 1, 0);
    s->addWidget(file_, 1, 1);
    s->addWidget(browse, 1, 2);
    grid->addWidget(saveBox, 2, 0, 1, 2);
    // Asks for a save-style file name with the dpt suffix. Cancelling, or returning no file,
    // leaves the field as it was.
    connect(browse, &QPushButton::clicked, this, [this] {
        QFileDialog dlg(this, QString(), file_->text(),
                        UiText2(QStringLiteral("DNA Prot exam data files (*.dpt)"), QStringLiteral("DNA/蛋白质测量数据文件 (*.dpt)")));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("dpt"));
        if (RunDialog(dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) file_->setText(dlg.selectedFiles().front());
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    // The dialog closes only when acceptParam passes; otherwise it stays open behind the error
    // box.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (acceptParam()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // ---- the record ----
    const int method = std::clamp<int>(param_.ExamMethod, 0, 2);
    method_->setCurrentIndex(method);
    const std::pair<int, int> preset = DNAProtPresetWaves(method);
    // Stored wavelengths are in tenths of a nanometre, so 2600 shows as 260. A missing entry falls
    // back to the method's preset pair.
    wave1_->setValue(param_.Waves.size() > 0 ? param_.Waves[0] / 10 : preset.first);
    wave2_->setValue(param_.Waves.size() > 1 ? param_.Waves[1] / 10 : preset.second);
    // Coefficients are read back out of the stored formula texts. When they cannot be recovered,
    // the method's presets are shown.
    setCoefficients(DNAProtCoefficientsOf(method, param_.Formulas).value_or(DNAProtPresetCoefficients(method)));
    // The 'g' format with 7 significant digits shows a float without padding zeros.
    coef_->setText(QString::number(param_.WLCoef, 'g', 7));
    revise_->setChecked(param_.WlRevise);
    speed_->setCurrentIndex(std::min<int>(param_.ScanSpeed, 2));
    // Decimals 2..5 map to combo indices 0..3, so 4 becomes index 2. Out-of-range values are
    // clamped first.
    decimals_->setCurrentIndex(std::clamp<int>(param_.ResultDecimal, 2, 5) - 2);
    referenceTest_->setCurrentIndex(param_.ReferScanRepeat ? 1 : 0);
    unit_->setCurrentIndex(std::clamp<int>(param_.ConcUnit, 0, unit_->count() - 1));
    // Only ScanMode 1 means repeat; any other value shows as Once.
    repeat_->setChecked(param_.ScanMode == 1);
    once_->setChecked(param_.ScanMode != 1);
    interval_->setValue(param_.TimeInterval);
    times_->setValue(std::max<int>(1, param_.ReapeatTimes));
    file_->setText(param_.DNAFileName);
    // Only SaveMode 0 means auto save; any other value shows as Manual.
    autoSave_->setChecked(param_.SaveMode == 0);
    manual_->setChecked(param_.SaveMode != 0);
    // Called by hand because the toggled and textEdited connections are not made until after the
    // fill.
    updateRepeat();
    updateLabels();

    // activated and textEdited fire only on user actions. A programmatic setCurrentIndex or
    // setText does not reach these handlers, which is why setCoefficients calls updateLabels
    // itself.
    connect(method_, qOverload<int>(&QComboBox::activated), this, [this](int i) { chooseMethod(i); });
    for (QLineEdit* e : {df1_, df2_, pf1_, pf2_}) connect(e, &QLineEdit::textEdited, this, [this] { updateLabels(); });
    connect(repeat_, &QRadioButton::toggled, this, [this] { updateRepeat(); });
}

// Replaces both wavelengths and all four coefficients with the presets, discarding anything typed.
// An out-of-range method is clamped first, so chooseMethod(5) selects index 2.
void TFormDNAProtParam::chooseMethod(int method) {
    method_->setCurrentIndex(std::clamp(method, 0, 2));
    const std::pair<int, int> w = DNAProtPresetWaves(method_->currentIndex());
    setWaves(w.first, w.second);
    setCoefficients(DNAProtPresetCoefficients(method_->currentIndex()));
}

void TFormDNAProtParam::setWaves(int a1Nm, int a2Nm) {
    wave1_->setValue(a1Nm);
    wave2_->setValue(a2Nm);
}

void TFormDNAProtParam::setCoefficients(const TDNAProtCoefficients& c) {
    df1_->setText(c.Df1);
    df2_->setText(c.Df2);
    pf1_->setText(c.Pf1);
    pf2_->setText(c.Pf2);
    updateLabels();
}

// Only sets the controls; R is not checked until acceptParam.
void TFormDNAProtParam::setBackgroundCorrection(bool on, const QString& r) {
    revise_->setChecked(on);
    coef_->setText(r);
}

TDNAProtCoefficients TFormDNAProtParam::coefficients() const {
    return {df1_->text(), df2_->text(), pf1_->text(), pf2_->text()};
}

int TFormDNAProtParam::a1() const { return wave1_->value(); }
int TFormDNAProtParam::a2() const { return wave2_->value(); }

QStringList TFormDNAProtParam::formulaLabels() const { return {dnaLabel_->text(), protLabel_->text()}; }

// The formula text comes from the current method and the typed coefficients. Only the names "Conc
// DNA" and "Conc Prot" are swapped for the interface language.
void TFormDNAProtParam::updateLabels() {
    QStringList labels = DNAProtFormulaLabels(method_->currentIndex(), coefficients());
    // The formula stays as written; its name follows the interface.
    labels[0].replace(QStringLiteral("Conc DNA"), UiText2(QStringLiteral("Conc DNA"), QStringLiteral("核酸浓度")));
    labels[1].replace(QStringLiteral("Conc Prot"), UiText2(QStringLiteral("Conc Prot"), QStringLiteral("蛋白浓度")));
    dnaLabel_->setText(labels.value(0));
    protLabel_->setText(labels.value(1));
}

void TFormDNAProtParam::updateRepeat() {
    interval_->setEnabled(repeat_->isChecked());
    times_->setEnabled(repeat_->isChecked());
}

// Returns false so that a check can end with return refuse(...).
bool TFormDNAProtParam::refuse(const QString& english, const QString& chinese) {
    ErrorBox(this, UiText2(english, chinese));
    return false;
}

// Checks run in this order, and the first failure wins: equal A1 and A2, an empty coefficient, a
// coefficient (or R, when the correction is on) that is not a number, auto save with an empty
// path, and finally any repeated wavelength in the full list.
bool TFormDNAProtParam::acceptParam() {
    if (wave1_->value() == wave2_->value())
        return refuse(QStringLiteral("Error,Same Wavelength!"), QStringLiteral("错误,波长相同!"));
    const TDNAProtCoefficients typed = coefficients();
    for (const QString& t : {typed.Df1, typed.Df2, typed.Pf1, typed.Pf2})
        if (t.trimmed().isEmpty())
            return refuse(QStringLiteral("Error,No DNA Or Protein Coefficient !"), QStringLiteral("错误,没有DNA或蛋白质系数!"));
    // Coefficients go into the formula texts: only numbers, written with ".".
    const auto df1 = CoefficientText(typed.Df1), df2 = CoefficientText(typed.Df2);
    const auto pf1 = CoefficientText(typed.Pf1), pf2 = CoefficientText(typed.Pf2);
    const auto r = CoefficientText(coef_->text());
    if (!df1 || !df2 || !pf1 || !pf2 || (revise_->isChecked() && !r))
        return refuse(QStringLiteral("Error,Not A Number!"), QStringLiteral("错误,不是数字!"));
    if (autoSave_->isChecked() && file_->text().trimmed().isEmpty()) {
        ErrorBox(this, UiText(QStringLiteral("M23"), QStringLiteral("Save Path Error!")));
        return false;
    }
    // The list is in tenths of a nanometre and includes the background wavelength when the
    // correction is on. The pairwise check then catches that wavelength repeating A1 or A2; for
    // example, A1 = 320 with the correction ticked fails.
    const std::vector<int32_t> waves = DNAProtWaves(wave1_->value() * 10, wave2_->value() * 10, revise_->isChecked());
    for (size_t i = 0; i < waves.size(); ++i)
        for (size_t j = i + 1; j < waves.size(); ++j)
            if (waves[i] == waves[j])
                return refuse(QStringLiteral("Error,Same Wavelength!"), QStringLiteral("错误,波长相同!"));
    // Starting from a copy keeps every field this dialog does not edit.
    TDNAProtParam p = param_;
    p.ResultType = 0;
    p.ResultDecimal = static_cast<uint16_t>(decimals_->currentIndex() + 2);
    p.ReferScanRepeat = referenceTest_->currentIndex() == 1;
    p.Waves = waves;
    // QLocale::c() parses with "." whatever the user's locale. When R is not a number and the
    // correction is off, the previous WLCoef stays.
    if (r) p.WLCoef = QLocale::c().toFloat(*r);
    p.ExamMethod = static_cast<uint8_t>(method_->currentIndex());
    p.ConcUnit = static_cast<uint8_t>(unit_->currentIndex());
    p.WlRevise = revise_->isChecked();
    // The formulas are rebuilt from the checked coefficients; with the correction off, R defaults
    // to "1".
    p.Formulas = DNAProtFormulas(p.ExamMethod, {*df1, *df2, *pf1, *pf2}, p.WlRevise, r.value_or(QStringLiteral("1")));
    p.ScanMode = repeat_->isChecked() ? 1 : 0;
    // The interval and repeat count are written only in repeat mode; choosing Once keeps the
    // previous values.
    if (p.ScanMode == 1) {
        p.ReapeatTimes = static_cast<uint16_t>(times_->value());
        p.TimeInterval = static_cast<uint16_t>(interval_->value());
    }
    p.DNAFileName = file_->text().trimmed();
    p.SaveMode = autoSave_->isChecked() ? 0 : 1;
    const TModelCapabilities caps = CapabilitiesOf(profile_);
    // The reference cell comes from the model's capabilities. FirstSampleCell is forced to 2 only
    // on models that are not multi-cell.
    p.ReferCellNo = static_cast<uint16_t>(caps.ReferCellNo(profile_.CellCount, 1));
    if (!caps.MultiCell()) p.FirstSampleCell = 2;
    // param_ changes only here, after every check has passed, so a refused OK leaves it as it was.
    param_ = p;
    return true;
}

}  // namespace absorbix
