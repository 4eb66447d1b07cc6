/*
 * Shows a quantitative record's parameters in three tabs, keeps the visible fields in step with
 * the chosen method and curve power, and turns the fields back into a record on OK. buildUi
 * creates the widgets, wires the method, power and Coef controls to updateMethod and updateCurve,
 * and then loads param_ into them. The public setters drive the same widgets, so their signals run
 * the same updates as user clicks. acceptParam works on a copy of param_ and assigns it and the
 * typed coefficients only when every check passes, so a refused OK leaves param() and
 * typedCoefficients() unchanged.
 */
#include "modes/quant/window/form_quant_exam_param.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>

#include "instrument/model_capabilities.h"
#include "kit/dialog_runner.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "modes/quant/quant_math.h"
#include "modes/quant/quant_methods.h"
#include "records/result_format.h"

namespace absorbix {

namespace {

// Creates a label owned by parent and gives it an object name, the same way every other widget of
// the dialog is named.
QLabel* Label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// Tenths of a nanometre to text that always has one decimal: 5505 gives "550.5" and 5500 gives
// "550.0".
QString Nm(int32_t tenths) { return QString::number(tenths / 10.0, 'f', 1); }

// The coefficient cells take digits, "-" and "." only.
class CoefficientDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Only a line-edit editor gets the validator. It accepts any run of digits, minus signs and
    // dots, so "1-2." passes here and acceptParam's ParseNumber is what rejects it. The validator
    // is parented to the edit and is destroyed with it.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9.]*")), edit));
        return w;
    }
};

// Shared by the equal-wavelength check and the SetQuantMethod failure in acceptParam.
QString SameWaveText() { return UiText2(QStringLiteral("Error,Same Wavelength!"), QStringLiteral("错误,波长相同!")); }
// Shared by the empty typed-coefficient check and the empty coefficient of the coefficient method.
QString NoCoefText() { return UiText2(QStringLiteral("Error,No Coefficient!"), QStringLiteral("错误,没有系数!")); }

}  // namespace

// buildUi both builds the widgets and fills them from param_, so profile_ and param_ are set in
// the initialiser list before it runs.
TFormQuantExamParam::TFormQuantExamParam(const TInstrumentTypeParameter& profile, const TQuantParam& param,
                                         QWidget* parent)
    : LanguageDialog(parent), profile_(profile), param_(param) {
    setObjectName(QStringLiteral("FormQuantExamParam"));
    setWindowTitle(QStringLiteral("Quantitative Parameter"));
    buildUi();
}

void TFormQuantExamParam::buildUi() {
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pcParam"));
    layout->addWidget(tabs);

    // ---- Measure ----
    auto* measure = new QWidget(tabs);
    measure->setObjectName(QStringLiteral("tsMeasure"));
    auto* grid = new QGridLayout(measure);
    auto* methodBox = new QGroupBox(QStringLiteral("Method"), measure);
    methodBox->setObjectName(QStringLiteral("gbMethod"));
    auto* m = new QFormLayout(methodBox);
    method_ = new QComboBox(methodBox);
    method_->setObjectName(QStringLiteral("cbMethod"));
    method_->addItems(QuantMethodCaptions());
    m->addRow(method_);
    mainLabel_ = Label(methodBox, "lblMainWave", QStringLiteral("M WL："));
    base1Label_ = Label(methodBox, "lblBaseWave1", QStringLiteral("B WL1："));
    base2Label_ = Label(methodBox, "lblBaseWave2", QStringLiteral("B WL2："));
    coefLabel_ = Label(methodBox, "lblCoefficient", QStringLiteral("Coefficient："));
    main_ = new QLineEdit(methodBox);
    main_->setObjectName(QStringLiteral("edtMainWave"));
    base1_ = new QLineEdit(methodBox);
    base1_->setObjectName(QStringLiteral("edtBaseWave1"));
    base2_ = new QLineEdit(methodBox);
    base2_->setObjectName(QStringLiteral("edtBaseWave2"));
    coefficient_ = new QLineEdit(methodBox);
    coefficient_->setObjectName(QStringLiteral("edtCoefficient"));
    m->addRow(mainLabel_, main_);
    m->addRow(base1Label_, base1_);
    m->addRow(base2Label_, base2_);
    m->addRow(coefLabel_, coefficient_);
    grid->addWidget(methodBox, 0, 0, 3, 1);
    // Connected before the values are loaded, so setting the stored method below runs
    // updateMethod. For method 0 the index does not change and no signal fires, which is why
    // updateMethod is also called directly later.
    connect(method_, &QComboBox::currentIndexChanged, this, [this] { updateMethod(); });

    auto* repeatBox = new QGroupBox(QStringLiteral("Reapeat"), measure);
    repeatBox->setObjectName(QStringLiteral("gbRepeat"));
    auto* r = new QHBoxLayout(repeatBox);
    auto* none = new QRadioButton(QStringLiteral("None"), repeatBox);
    none->setObjectName(QStringLiteral("rbNone"));
    none->setChecked(true);
    r->addWidget(none);
    grid->addWidget(repeatBox, 0, 1);

    auto* saveBox = new QGroupBox(QStringLiteral("Save Mode"), measure);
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
    s->addWidget(file_, 1, 0, 1, 2);
    s->addWidget(browse, 1, 2);
    grid->addWidget(saveBox, 1, 1);
    // The picker starts from the field's current text and adds ".qtd" to a name typed without a
    // suffix. The field changes only when a file is accepted.
    connect(browse, &QPushButton::clicked, this, [this] {
        QFileDialog dlg(this, QString(), file_->text(), QStringLiteral("Quantify exam data files (*.qtd)"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("qtd"));
        if (RunDialog(dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) file_->setText(dlg.selectedFiles().front());
    });

    auto* refer = new QFormLayout;
    referenceTest_ = new QComboBox(measure);
    referenceTest_->setObjectName(QStringLiteral("cbReferenceTest"));
    referenceTest_->addItems({QStringLiteral("Once"), QStringLiteral("Repeat")});
    auto* referLabel = Label(measure, "lblReferenceTest", QStringLiteral("Reference Test："));
    refer->addRow(referLabel, referenceTest_);
    grid->addLayout(refer, 2, 1);
    // A model with a stored baseline per cell measures no reference.
    const bool zeroSet = CapabilitiesOf(profile_).Cells == TCellScheme::BaselinePerCell;
    // The reference choice is only hidden: acceptParam still writes its current index into
    // ReferScanRepeat.
    referLabel->setVisible(!zeroSet);
    referenceTest_->setVisible(!zeroSet);
    tabs->addTab(measure, QStringLiteral("Measure"));

    // ---- Calculate ----
    auto* calc = new QWidget(tabs);
    calc->setObjectName(QStringLiteral("tsCalculate"));
    auto* c = new QGridLayout(calc);
    byConc_ = new QRadioButton(QStringLiteral("Conc"), calc);
    byConc_->setObjectName(QStringLiteral("rbConc"));
    byCoef_ = new QRadioButton(QStringLiteral("Coef"), calc);
    byCoef_->setObjectName(QStringLiteral("rbCoef"));
    byConc_->setChecked(true);
    c->addWidget(byConc_, 0, 0);
    c->addWidget(byCoef_, 0, 1);
    // Starts with two rows. updateCurve resizes it to power + 1 rows, with column 0 holding the
    // names K0, K1 ... and column 1 the values, which are edited through CoefficientDelegate.
    kTable_ = new QTableWidget(2, 2, calc);
    kTable_->setObjectName(QStringLiteral("sgCoefficient"));
    kTable_->horizontalHeader()->setVisible(false);
    kTable_->verticalHeader()->setVisible(false);
    kTable_->setItemDelegateForColumn(1, new CoefficientDelegate(kTable_));
    c->addWidget(kTable_, 1, 0, 4, 2);
    auto* f = new QFormLayout;
    formula_ = new QLabel(calc);
    formula_->setObjectName(QStringLiteral("lblFormulaText"));
    f->addRow(Label(calc, "lblFormula", QStringLiteral("Fomula：")), formula_);
    power_ = new QComboBox(calc);
    power_->setObjectName(QStringLiteral("cbPower"));
    power_->addItems({QStringLiteral("1"), QStringLiteral("2")});
    f->addRow(Label(calc, "lblPower", QStringLiteral("Power：")), power_);
    unit_ = new QComboBox(calc);
    unit_->setObjectName(QStringLiteral("cbUnit"));
    unit_->addItems(UnitTexts());
    f->addRow(Label(calc, "lblUnit", QStringLiteral("Conc. Unit:")), unit_);
    zeroInsert_ = new QCheckBox(QStringLiteral("Insert Zero"), calc);
    zeroInsert_->setObjectName(QStringLiteral("cbZeroInsert"));
    f->addRow(zeroInsert_);
    c->addLayout(f, 0, 2, 5, 1);
    // toggled fires on both checking and unchecking, so switching between Conc and Coef enables or
    // disables the table through updateCurve.
    connect(power_, &QComboBox::currentIndexChanged, this, [this] { updateCurve(); });
    connect(byCoef_, &QRadioButton::toggled, this, [this] { updateCurve(); });
    tabs->addTab(calc, QStringLiteral("Calculate"));

    // ---- Samples ----
    auto* samples = new QWidget(tabs);
    samples->setObjectName(QStringLiteral("tsSamples"));
    auto* sl = new QHBoxLayout(samples);
    auto* stdBox = new QGroupBox(QStringLiteral("Standard Mode"), samples);
    stdBox->setObjectName(QStringLiteral("gbStandardMode"));
    auto* stdLayout = new QVBoxLayout(stdBox);
    auto* stdRadio = new QRadioButton(QStringLiteral("Standard"), stdBox);
    stdRadio->setChecked(true);
    stdLayout->addWidget(stdRadio);
    auto* unkBox = new QGroupBox(QStringLiteral("Unknown Mode"), samples);
    unkBox->setObjectName(QStringLiteral("gbUnknownMode"));
    auto* unkLayout = new QVBoxLayout(unkBox);
    auto* unkRadio = new QRadioButton(QStringLiteral("Unknown"), unkBox);
    unkRadio->setChecked(true);
    unkLayout->addWidget(unkRadio);
    sl->addWidget(stdBox);
    sl->addWidget(unkBox);
    tabs->addTab(samples, QStringLiteral("Samples"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    // accept() runs only when acceptParam returns true; on a refusal the error box has been shown
    // and the dialog stays open with the user's entries.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (acceptParam()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // ---- values ----
    const TQuantParam& p = param_;
    // An out-of-range stored method is clamped: 7 selects item 3 and -1 selects item 0.
    method_->setCurrentIndex(std::clamp<int>(p.ExamMethod, 0, 3));
    // Missing wavelengths leave their field empty: Waves {5505} shows "550.5" in the main field
    // and leaves both base fields blank.
    const auto wave = [&](size_t i) { return i < p.Waves.size() ? Nm(p.Waves[i]) : QString(); };
    main_->setText(wave(0));
    base1_->setText(wave(1));
    base2_->setText(wave(2));
    autoSave_->setChecked(p.SaveMode == 0);
    manual_->setChecked(p.SaveMode != 0);
    file_->setText(p.QuantFileName);
    referenceTest_->setCurrentIndex(p.ReferScanRepeat ? 1 : 0);
    // Only PowerCount 2 selects the quadratic item; 0, 1 or any other value shows power 1.
    power_->setCurrentIndex(p.PowerCount == 2 ? 1 : 0);
    // Clamped to the combo's items, so a stored unit beyond UnitTexts selects the last one.
    unit_->setCurrentIndex(std::clamp<int>(p.ConcUnit, 0, unit_->count() - 1));
    zeroInsert_->setChecked(p.ZeroInsert);
    // Both updates run before the coefficients are written because updateCurve resizes the table
    // to power + 1 rows. KList entries past that are dropped, so a linear record shows only K0 and
    // K1.
    updateMethod();
    updateCurve();
    for (int i = 0; i < p.KList.size() && i < kTable_->rowCount(); ++i)
        kTable_->setItem(i, 1, new QTableWidgetItem(p.KList[i]));
}

void TFormQuantExamParam::updateMethod() {
    // n is the number of wavelengths the method uses: the first base field shows from two, the
    // second from three.
    const int n = QuantMethodWaveCount(method_->currentIndex());
    base1Label_->setVisible(n >= 2);
    base1_->setVisible(n >= 2);
    base2Label_->setVisible(n >= 3);
    base2_->setVisible(n >= 3);
    const bool coef = method_->currentIndex() == qmDoubleWaveCoef;
    coefLabel_->setVisible(coef);
    coefficient_->setVisible(coef);
}

void TFormQuantExamParam::updateCurve() {
    // Power is the combo index plus one, so 1 or 2, and the table gets power + 1 rows, for example
    // three for a quadratic.
    const int power = power_->currentIndex() + 1;
    formula_->setText(CurveCaption(1, power));
    // The value texts are read before setRowCount because shrinking the table deletes its last
    // row. Going from power 2 to 1 therefore loses K2, and going back shows K2 empty.
    QStringList keep;
    for (int i = 0; i < kTable_->rowCount(); ++i) keep << (kTable_->item(i, 1) ? kTable_->item(i, 1)->text() : QString());
    kTable_->setRowCount(power + 1);
    for (int i = 0; i <= power; ++i) {
        auto* name = new QTableWidgetItem(QStringLiteral("K%1").arg(i));
        // Enabled only, so the name cells can be neither selected nor edited.
        name->setFlags(Qt::ItemIsEnabled);
        kTable_->setItem(i, 0, name);
        kTable_->setItem(i, 1, new QTableWidgetItem(i < keep.size() ? keep[i] : QString()));
    }
    // Under Conc the values stay in the table but cannot be edited, and acceptParam ignores them.
    kTable_->setEnabled(byCoef_->isChecked());
}

// A changed index fires currentIndexChanged and so runs updateMethod.
void TFormQuantExamParam::setMethod(int method) { method_->setCurrentIndex(method); }

void TFormQuantExamParam::setWaves(const QString& main, const QString& base1, const QString& base2) {
    main_->setText(main);
    base1_->setText(base1);
    base2_->setText(base2);
}

void TFormQuantExamParam::setCoefficient(const QString& text) { coefficient_->setText(text); }

// Checking Coef first can fire toggled and resize the table through updateCurve. The loop then
// writes only as many values as there are rows, so call setPower before this to fill K2.
void TFormQuantExamParam::setTypedCurve(bool typed, const QStringList& k) {
    (typed ? byCoef_ : byConc_)->setChecked(true);
    for (int i = 0; i < kTable_->rowCount(); ++i) kTable_->setItem(i, 1, new QTableWidgetItem(i < k.size() ? k[i] : QString()));
}

// Any power other than 2 selects power 1; a changed index runs updateCurve.
void TFormQuantExamParam::setPower(int power) { power_->setCurrentIndex(power == 2 ? 1 : 0); }
void TFormQuantExamParam::setUnit(int index) { unit_->setCurrentIndex(index); }
void TFormQuantExamParam::setZeroInsert(bool on) { zeroInsert_->setChecked(on); }

// The two radio buttons share a parent and are exclusive, so checking one clears the other.
void TFormQuantExamParam::setAutoSave(bool on, const QString& file) {
    (on ? autoSave_ : manual_)->setChecked(true);
    file_->setText(file);
}

QString TFormQuantExamParam::formulaCaption() const { return formula_->text(); }

QStringList TFormQuantExamParam::coefficientRows() const {
    QStringList rows;
    // Reads column 0, the K names written by updateCurve; a row without an item gives an empty
    // string.
    for (int i = 0; i < kTable_->rowCount(); ++i) rows << (kTable_->item(i, 0) ? kTable_->item(i, 0)->text() : QString());
    return rows;
}

// Returns nullopt for unparsable text or for a value outside profile_.WaveMin to WaveMax, with
// both ends included.
std::optional<int32_t> TFormQuantExamParam::waveTenths(const QLineEdit* edit) const {
    const std::optional<double> nm = ParseNumber(edit->text());
    if (!nm || *nm < profile_.WaveMin || *nm > profile_.WaveMax) return std::nullopt;
    // The 1e-6 keeps 550.5, whose product may fall just below 5505, from flooring to 5504. Further
    // decimals are cut off, so 550.56 gives 5505.
    return static_cast<int32_t>(std::floor(*nm * 10.0 + 1e-6));
}

// The checks run in this order, and the first failure shows its box and returns false: wavelength
// text and range, equal wavelengths, empty typed coefficients, the coefficient method's
// coefficient, the save path, typed coefficients as numbers, and SetQuantMethod.
bool TFormQuantExamParam::acceptParam() {
    const int method = method_->currentIndex();
    const int n = QuantMethodWaveCount(method);
    std::vector<int32_t> waves;
    const QLineEdit* edits[] = {main_, base1_, base2_};
    // Only the first n fields are read, so hidden base fields with stale text do not matter.
    for (int i = 0; i < n; ++i) {
        const std::optional<int32_t> w = waveTenths(edits[i]);
        if (!w) {
            ErrorBox(this, MessageText(kMsgWaveSettingError));
            return false;
        }
        waves.push_back(*w);
    }
    // Compared as tenths, so "550" and "550.0" count as equal.
    for (size_t i = 0; i < waves.size(); ++i)
        for (size_t j = i + 1; j < waves.size(); ++j)
            if (waves[i] == waves[j]) {
                ErrorBox(this, SameWaveText());
                return false;
            }
    const int power = power_->currentIndex() + 1;
    QStringList typed;
    // Texts are trimmed and checked for emptiness here; whether they parse is checked only after
    // the coefficient and save-path checks.
    if (byCoef_->isChecked()) {
        for (int i = 0; i <= power; ++i) {
            const QString t = kTable_->item(i, 1) ? kTable_->item(i, 1)->text().trimmed() : QString();
            if (t.isEmpty()) {
                ErrorBox(this, NoCoefText());
                return false;
            }
            typed << t;
        }
    }
    std::optional<double> coefficient;
    // Only the coefficient method needs this field: empty text gives the no-coefficient error and
    // unparsable text gives the K0/K1 error.
    if (method == qmDoubleWaveCoef) {
        if (coefficient_->text().trimmed().isEmpty()) {
            ErrorBox(this, NoCoefText());
            return false;
        }
        coefficient = ParseNumber(coefficient_->text());
        if (!coefficient) {
            ErrorBox(this, UiText2(QStringLiteral("K0/K1 setting Error !"), QStringLiteral("K0/K1设置错误!")));
            return false;
        }
    }
    // Manual save accepts an empty file name; auto save does not.
    if (autoSave_->isChecked() && file_->text().trimmed().isEmpty()) {
        ErrorBox(this, UiText(QStringLiteral("M23"), QStringLiteral("Save Path Error!")));
        return false;
    }
    for (const QString& t : typed)
        if (!ParseNumber(t)) {
            ErrorBox(this, UiText2(QStringLiteral("K0/K1 setting Error !"), QStringLiteral("K0/K1设置错误!")));
            return false;
        }
    // Built on a copy of param_, so fields the dialog does not show keep their values. Any
    // SetQuantMethod fault is reported with the equal-wavelength text.
    TQuantParam p = param_;
    if (SetQuantMethod(p, method, waves, coefficient) != TQuantMethodFault::None) {
        ErrorBox(this, SameWaveText());
        return false;
    }
    // CalcTarget 1 and ScanMode 0 are written on every accepted OK. CalcWay is 1 for Coef and 0
    // for Conc; SaveMode is 0 for auto and 1 for manual.
    p.PowerCount = static_cast<uint16_t>(power);
    p.CalcTarget = 1;
    p.ConcUnit = static_cast<uint8_t>(unit_->currentIndex());
    p.CalcWay = byCoef_->isChecked() ? 1 : 0;
    p.ZeroInsert = zeroInsert_->isChecked();
    p.ReferScanRepeat = referenceTest_->currentIndex() == 1;
    p.ScanMode = 0;
    p.SaveMode = autoSave_->isChecked() ? 0 : 1;
    p.QuantFileName = file_->text().trimmed();
    const TModelCapabilities caps = CapabilitiesOf(profile_);
    // The reference cell comes from the model's capabilities. FirstCell is forced to 2 only on
    // models without several cells; other models keep the record's value.
    p.ReferCellNo = static_cast<uint16_t>(caps.ReferCellNo(profile_.CellCount, 1));
    if (!caps.MultiCell()) p.FirstCell = 2;
    // The record and the typed coefficients change together, and only here.
    param_ = p;
    typed_ = typed;
    return true;
}

}  // namespace absorbix
