/*
 * Edits a copy of a photometric parameter record in a two-tab dialog. buildUi creates the widgets,
 * sets them from param_ and copies its wavelengths and formulas into the working vectors waves_
 * and formulas_. Every list button edits those vectors and then calls fill, which redraws both
 * list widgets from them. acceptParam checks the vectors and widgets and, only when every check
 * passes, writes a new record into param_, which param() returns; Cancel or a failed check leaves
 * param_ as it was passed in.
 */
#include "modes/photometric/window/form_photometric_param.h"

#include <QButtonGroup>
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
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "instrument/model_capabilities.h"
#include "kit/dialog_runner.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "modes/fixed_wave/wave_formula.h"
#include "records/exam_file.h"

namespace absorbix {

namespace {

// Like Label, gives the button an object name; the parent widget owns it through Qt's parent-child
// ownership.
QPushButton* Button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A label the language file can reach by its name.
QLabel* Label(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The letter comes from the row index and the wavelength is stored in tenths of a nanometre; e.g.
// index 1 with 5005 gives "B    500.5". With at most six wavelengths the letters run from A to F.
QString WaveRow(int index, int32_t tenths) {
    return QStringLiteral("%1    %2").arg(QChar('A' + index)).arg(QString::number(tenths / 10.0, 'f', 1));
}

}  // namespace

// buildUi must run first: fill reads waveList_, formulaList_, waves_ and formulas_, which only
// buildUi creates and sets.
TFormPhotometricParam::TFormPhotometricParam(const TInstrumentTypeParameter& profile, const TPhotometricParam& param,
                                             QWidget* parent)
    : LanguageDialog(parent), profile_(profile), param_(param) {
    setObjectName(QStringLiteral("FormPhotometricParam"));
    setWindowTitle(QStringLiteral("Photometric Parameter"));
    buildUi();
    fill(param);
}

void TFormPhotometricParam::buildUi() {
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("pcParam"));
    layout->addWidget(tabs);

    // ---- General ----
    auto* general = new QWidget(tabs);
    general->setObjectName(QStringLiteral("tsGeneral"));
    auto* grid = new QGridLayout(general);

    auto* modeBox = new QGroupBox(QStringLiteral("Data Mode"), general);
    modeBox->setObjectName(QStringLiteral("gbDataMode"));
    auto* modeLayout = new QHBoxLayout(modeBox);
    abs_ = new QRadioButton(QStringLiteral("Abs       "), modeBox);
    abs_->setObjectName(QStringLiteral("rbAbs"));
    trans_ = new QRadioButton(QStringLiteral("T%        "), modeBox);
    trans_->setObjectName(QStringLiteral("rbTrans"));
    modeLayout->addWidget(abs_);
    modeLayout->addWidget(trans_);
    grid->addWidget(modeBox, 0, 0);

    auto* waveBox = new QGroupBox(QString(), general);
    auto* waveLayout = new QGridLayout(waveBox);
    auto* waveLabel = new QLabel(QStringLiteral("Wavelength(nm):"), waveBox);
    waveLabel->setObjectName(QStringLiteral("lblWave"));
    waveEdit_ = new QLineEdit(waveBox);
    waveEdit_->setObjectName(QStringLiteral("edtWave"));
    waveList_ = new QListWidget(waveBox);
    waveList_->setObjectName(QStringLiteral("lstWave"));
    auto* add = Button(waveBox, "btnWaveAdd", QStringLiteral("Add"));
    auto* del = Button(waveBox, "btnWaveDel", QStringLiteral("Del"));
    auto* modify = Button(waveBox, "btnWaveModify", QStringLiteral("Modify"));
    auto* clear = Button(waveBox, "btnWaveClear", QStringLiteral("Clear"));
    waveLayout->addWidget(waveLabel, 0, 0);
    waveLayout->addWidget(waveEdit_, 0, 1);
    waveLayout->addWidget(waveList_, 1, 0, 4, 2);
    waveLayout->addWidget(add, 0, 2);
    waveLayout->addWidget(del, 1, 2);
    waveLayout->addWidget(modify, 2, 2);
    waveLayout->addWidget(clear, 3, 2);
    grid->addWidget(waveBox, 1, 0, 3, 1);
    // Add goes through addWave, which checks the range and the column limit and reports a failure
    // in a message box.
    connect(add, &QPushButton::clicked, this, [this] { addWave(waveEdit_->text()); });
    // currentRow is -1 when nothing is selected. Erasing a wave shifts the later letters down (C
    // becomes B), and formulas that use the removed letters are not checked until OK.
    connect(del, &QPushButton::clicked, this, [this] {
        const int row = waveList_->currentRow();
        if (row < 0 || row >= waveCount()) return;
        waves_.erase(waves_.begin() + row);
        fill(param_);
    });
    // Uses the same model range as addWave but skips the column limit, since the count does not
    // change. An unreadable or out-of-range value returns without a message.
    connect(modify, &QPushButton::clicked, this, [this] {
        const int row = waveList_->currentRow();
        bool ok = false;
        const double nm = waveEdit_->text().toDouble(&ok);
        if (row < 0 || row >= waveCount() || !ok || nm < profile_.WaveMin || nm > profile_.WaveMax) return;
        // Stores tenths of a nm, truncated rather than rounded: 500.35 gives 5003. The 1e-6 stops
        // a product such as 500.3 * 10, which can fall just under 5003 in binary, from flooring to
        // 5002.
        waves_[static_cast<size_t>(row)] = static_cast<int32_t>(std::floor(nm * 10.0 + 1e-6));
        fill(param_);
    });
    connect(clear, &QPushButton::clicked, this, [this] { clearWaves(); });

    auto* repeatBox = new QGroupBox(QStringLiteral("Reapeat"), general);
    repeatBox->setObjectName(QStringLiteral("gbRepeat"));
    auto* repeatLayout = new QFormLayout(repeatBox);
    none_ = new QRadioButton(QStringLiteral("None"), repeatBox);
    none_->setObjectName(QStringLiteral("rbNone"));
    repeat_ = new QRadioButton(QStringLiteral("Repeat"), repeatBox);
    repeat_->setObjectName(QStringLiteral("rbRepeat"));
    interval_ = new QSpinBox(repeatBox);
    interval_->setObjectName(QStringLiteral("seInterval"));
    // The interval (0–9999 s) and times (1–9999) ranges both fit the uint16_t fields that
    // acceptParam casts them into.
    interval_->setRange(0, 9999);
    times_ = new QSpinBox(repeatBox);
    times_->setObjectName(QStringLiteral("seTimes"));
    times_->setRange(1, 9999);
    auto* radios = new QHBoxLayout;
    radios->addWidget(none_);
    radios->addWidget(repeat_);
    repeatLayout->addRow(radios);
    repeatLayout->addRow(Label(repeatBox, "lblTimeInterval", QStringLiteral("Time Interval(S)：")), interval_);
    QLabel* timesLabel = Label(repeatBox, "lblRepeatTimes", QStringLiteral("Repeat Times(&n)："));
    timesLabel->setBuddy(times_);  // "&n" is the shortcut, not shown as text
    repeatLayout->addRow(timesLabel, times_);
    average_ = new QCheckBox(QStringLiteral("Average"), repeatBox);
    average_->setObjectName(QStringLiteral("cbAverage"));
    repeatLayout->addRow(average_);
    grid->addWidget(repeatBox, 0, 1, 2, 1);
    // none_ and repeat_ share a parent, so Qt keeps them mutually exclusive. Checking none_ also
    // toggles repeat_ off, and this one connection covers both buttons.
    connect(repeat_, &QRadioButton::toggled, this, [this] { updateRepeat(); });

    auto* saveBox = new QGroupBox(QStringLiteral("Save Mode"), general);
    saveBox->setObjectName(QStringLiteral("gbSaveMode"));
    auto* saveLayout = new QGridLayout(saveBox);
    autoSave_ = new QRadioButton(QStringLiteral("Auto Save "), saveBox);
    autoSave_->setObjectName(QStringLiteral("rbAutoSave"));
    manual_ = new QRadioButton(QStringLiteral("Manual"), saveBox);
    manual_->setObjectName(QStringLiteral("rbManual"));
    file_ = new QLineEdit(saveBox);
    file_->setObjectName(QStringLiteral("edtFile"));
    auto* browse = Button(saveBox, "btnFile", QStringLiteral("......"));
    saveLayout->addWidget(autoSave_, 0, 0);
    saveLayout->addWidget(manual_, 0, 1);
    saveLayout->addWidget(Label(saveBox, "lblDataFile", QStringLiteral("Data File：")), 1, 0);
    saveLayout->addWidget(file_, 1, 1);
    saveLayout->addWidget(browse, 1, 2);
    grid->addWidget(saveBox, 2, 1);
    // Opens a save dialog at the current file text. The default suffix is added when the user
    // types a name without one, and only the first selected file is used.
    connect(browse, &QPushButton::clicked, this, [this] {
        QFileDialog dlg(this, QString(), file_->text(), QStringLiteral("Photometric scan data files (*.pmd)"));
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QStringLiteral("pmd"));
        if (RunDialog(dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) file_->setText(dlg.selectedFiles().front());
    });

    auto* other = new QFormLayout;
    speed_ = new QComboBox(general);
    speed_->setObjectName(QStringLiteral("cbSpeed"));
    // Item indices are stored as they are: speed 0–2 goes into ScanSpeed and decimals index 0–3
    // becomes ResultDecimal 2–5.
    speed_->addItems({QStringLiteral("Fast"), QStringLiteral("Middle"), QStringLiteral("Slow")});
    referenceTest_ = new QComboBox(general);
    referenceTest_->setObjectName(QStringLiteral("cbReferenceTest"));
    referenceTest_->addItems({QStringLiteral("Once"), QStringLiteral("Repeat")});
    decimals_ = new QComboBox(general);
    decimals_->setObjectName(QStringLiteral("cbDecimals"));
    decimals_->addItems({QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")});
    other->addRow(Label(general, "lblScanSpeed", QStringLiteral("Scan Speed：")), speed_);
    auto* referenceLabel = Label(general, "lblReferenceTest", QStringLiteral("Reference Test："));
    other->addRow(referenceLabel, referenceTest_);
    other->addRow(Label(general, "lblDecimals", QStringLiteral("Decimals：")), decimals_);
    grid->addLayout(other, 3, 1);
    // The zero set stands for the reference of a model with a baseline per cell.
    const bool zeroSet = CapabilitiesOf(profile_).Cells == TCellScheme::BaselinePerCell;
    referenceLabel->setVisible(!zeroSet);
    referenceTest_->setVisible(!zeroSet);
    tabs->addTab(general, QStringLiteral("General"));

    // ---- Formula ----
    auto* formulas = new QWidget(tabs);
    formulas->setObjectName(QStringLiteral("tsFormula"));
    auto* f = new QGridLayout(formulas);
    title_ = new QLineEdit(formulas);
    title_->setObjectName(QStringLiteral("edtTitle"));
    formula_ = new QLineEdit(formulas);
    formula_->setObjectName(QStringLiteral("edtFormula"));
    formulaList_ = new QListWidget(formulas);
    formulaList_->setObjectName(QStringLiteral("lstFormula"));
    f->addWidget(Label(formulas, "lblTitle", QStringLiteral("Title：")), 0, 0);
    f->addWidget(title_, 0, 1);
    f->addWidget(Label(formulas, "lblFormula", QStringLiteral("Formula：")), 1, 0);
    f->addWidget(formula_, 1, 1);
    f->addWidget(formulaList_, 2, 0, 4, 2);
    auto* fAdd = Button(formulas, "btnFormulaAdd", QStringLiteral("Add"));
    auto* fDel = Button(formulas, "btnFormulaDel", QStringLiteral("Del"));
    auto* fModify = Button(formulas, "btnFormulaModify", QStringLiteral("Modify"));
    auto* fClear = Button(formulas, "btnFormulaClear", QStringLiteral("Clear"));
    f->addWidget(fAdd, 0, 2);
    f->addWidget(fDel, 1, 2);
    f->addWidget(fModify, 2, 2);
    f->addWidget(fClear, 3, 2);
    tabs->addTab(formulas, QStringLiteral("Formula"));
    // textEdited fires only on user typing, not on setText, so the setText inside typeFormula does
    // not call it again.
    connect(formula_, &QLineEdit::textEdited, this, [this](const QString& t) { typeFormula(t); });
    connect(fAdd, &QPushButton::clicked, this, [this] { addFormula(title_->text(), formula_->text()); });
    // Shares Del's bounds rule for the wave list; deleting a formula leaves the waves untouched.
    connect(fDel, &QPushButton::clicked, this, [this] {
        const int row = formulaList_->currentRow();
        if (row < 0 || row >= static_cast<int>(formulas_.size())) return;
        formulas_.erase(formulas_.begin() + row);
        fill(param_);
    });
    connect(fModify, &QPushButton::clicked, this, [this] {
        const int row = formulaList_->currentRow();
        if (row < 0 || row >= static_cast<int>(formulas_.size())) return;
        // Unlike addFormula, Modify accepts empty content and does not check the column limit. The
        // content is upper-cased the same way.
        formulas_[static_cast<size_t>(row)] = TFormula{title_->text(), formula_->text().toUpper()};
        fill(param_);
    });
    connect(fClear, &QPushButton::clicked, this, [this] { clearFormulas(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    // The dialog closes only when acceptParam passes. Otherwise it stays open with its error
    // shown.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (acceptParam()) accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // ResultType 0 checks Abs and 1 checks T%; any other value leaves both unchecked. Only
    // ScanMode 1 selects Repeat, and only SaveMode 0 selects Auto Save.
    abs_->setChecked(param_.ResultType == 0);
    trans_->setChecked(param_.ResultType == 1);
    repeat_->setChecked(param_.ScanMode == 1);
    none_->setChecked(param_.ScanMode != 1);
    interval_->setValue(param_.TimeInterval);
    // A stored count of 0 would be below the spin box minimum, so it shows as 1.
    times_->setValue(std::max<int>(1, param_.ReapeatTimes));
    average_->setChecked(param_.DoAverage);
    file_->setText(param_.PhotFileName);
    autoSave_->setChecked(param_.SaveMode == 0);
    manual_->setChecked(param_.SaveMode != 0);
    // Out-of-range stored values map to the nearest item: ScanSpeed 7 shows Slow, ResultDecimal 7
    // clamps to 5 (index 3), and 0 clamps to 2 (index 0).
    speed_->setCurrentIndex(std::min<int>(param_.ScanSpeed, 2));
    referenceTest_->setCurrentIndex(param_.ReferScanRepeat ? 1 : 0);
    decimals_->setCurrentIndex(std::clamp<int>(param_.ResultDecimal, 2, 5) - 2);
    // From here on, the buttons change only these working copies; param_ keeps the original lists
    // until OK.
    waves_ = param_.Waves;
    formulas_ = param_.Formulas;
    // The toggled connection fires only when repeat_ changes state, which setChecked(false) on an
    // already unchecked button does not do. This call therefore sets the enabled state for every
    // ScanMode.
    updateRepeat();
}

// The argument is ignored; both lists are rebuilt from waves_ and formulas_, and formula rows read
// "Title = CONTENT".
void TFormPhotometricParam::fill(const TPhotometricParam&) {
    waveList_->clear();
    for (int i = 0; i < waveCount(); ++i) waveList_->addItem(WaveRow(i, waves_[static_cast<size_t>(i)]));
    formulaList_->clear();
    for (const TFormula& f : formulas_) formulaList_->addItem(QStringLiteral("%1 = %2").arg(f.Title, f.Content));
}

void TFormPhotometricParam::updateRepeat() {
    interval_->setEnabled(repeat_->isChecked());
    times_->setEnabled(repeat_->isChecked());
}

int TFormPhotometricParam::waveCount() const { return static_cast<int>(waves_.size()); }

// Reads the list widget, so it reflects the last fill, not necessarily waves_ if they were changed
// without one.
QStringList TFormPhotometricParam::waveRows() const {
    QStringList rows;
    for (int i = 0; i < waveList_->count(); ++i) rows << waveList_->item(i)->text();
    return rows;
}

// The total cap of 7 is below 6 waves plus 2 formulas. Six waves and one formula block both kinds;
// five waves and two formulas block a wave; four waves and two formulas allow a wave but block a
// formula. When full, a message is shown before returning true.
bool TFormPhotometricParam::columnsFull(bool addingFormula) {
    const int columns = waveCount() + static_cast<int>(formulas_.size());
    const bool full = columns >= kMaxColumns || (addingFormula ? static_cast<int>(formulas_.size()) >= kMaxFormulas
                                                                : waveCount() >= kMaxWaves);
    if (full) InformationBox(this, UiText2(QStringLiteral("Not Valid!"), QStringLiteral("无效!")));
    return full;
}

// Leading and trailing spaces are trimmed before parsing. The range is checked before the column
// limit, so an out-of-range value gets the wavelength message even when the list is full.
// Duplicates are allowed here and refused only on OK.
bool TFormPhotometricParam::addWave(const QString& nmText) {
    bool ok = false;
    const double nm = nmText.trimmed().toDouble(&ok);
    if (!ok || nm < profile_.WaveMin || nm > profile_.WaveMax) {
        InformationBox(this, MessageText(kMsgWaveSettingError));
        return false;
    }
    if (columnsFull(false)) return false;
    waves_.push_back(static_cast<int32_t>(std::floor(nm * 10.0 + 1e-6)));
    fill(param_);
    return true;
}

// Blank content is refused without a message. The letters are not checked here; typeFormula limits
// them while typing and acceptParam checks them on OK.
bool TFormPhotometricParam::addFormula(const QString& title, const QString& content) {
    if (content.trimmed().isEmpty() || columnsFull(true)) return false;
    formulas_.push_back(TFormula{title, content.toUpper()});
    fill(param_);
    return true;
}

void TFormPhotometricParam::clearWaves() {
    waves_.clear();
    fill(param_);
}

void TFormPhotometricParam::clearFormulas() {
    formulas_.clear();
    fill(param_);
}

QString TFormPhotometricParam::formulaText() const { return formula_->text(); }

// When FormulaLettersWithin rejects the upper-cased text for the current wave count, the whole
// edit is reset to "A".
void TFormPhotometricParam::typeFormula(const QString& text) {
    QString upper = text.toUpper();
    if (!FormulaLettersWithin(upper, waveCount())) upper = QStringLiteral("A");
    formula_->setText(upper);
}

// Checks run in order and stop at the first failure, which shows its error and leaves param_
// unchanged. Duplicates are compared in tenths, so 500.0 and 500.04 both become 5000 and count as
// the same wavelength.
bool TFormPhotometricParam::acceptParam() {
    if (waves_.empty()) {
        ErrorBox(this, UiText2(QStringLiteral("No WaveLen added!"), QStringLiteral("没有添加波长!")));
        return false;
    }
    for (size_t i = 0; i < waves_.size(); ++i)
        for (size_t j = i + 1; j < waves_.size(); ++j)
            if (waves_[i] == waves_[j]) {
                ErrorBox(this, UiText2(QStringLiteral("Error,Same Wavelength!"), QStringLiteral("错误,波长相同!")));
                return false;
            }
    if (autoSave_->isChecked() && file_->text().trimmed().isEmpty()) {
        ErrorBox(this, UiText(QStringLiteral("M23"), QStringLiteral("Save Path Error!")));
        return false;
    }
    for (const TFormula& f : formulas_) {
        const TFormulaCheck check = CheckFormula(f.Content);
        // A letter error and a parse error share one message; only a parse error appends the
        // content and check.position + 1.
        if (!FormulaLettersWithin(f.Content, waveCount()) || !check.ok) {
            QString text = UiText2(QStringLiteral("Formula Error!"), QStringLiteral("公式错误!"));
            if (!check.ok) text += QStringLiteral(" %1 (%2)").arg(f.Content).arg(check.position + 1);
            ErrorBox(this, text);
            return false;
        }
    }
    // Starting from param_ carries over the fields this dialog does not show, such as SampleCells.
    TPhotometricParam p = param_;
    p.ResultType = trans_->isChecked() ? 1 : 0;
    p.ScanSpeed = static_cast<uint8_t>(speed_->currentIndex());
    p.ResultDecimal = static_cast<uint16_t>(decimals_->currentIndex() + 2);
    p.ReferScanRepeat = referenceTest_->currentIndex() == 1;
    p.ScanMode = repeat_->isChecked() ? 1 : 0;
    // In None mode the previous repeat count and interval are kept in the record.
    if (p.ScanMode == 1) {
        p.ReapeatTimes = static_cast<uint16_t>(times_->value());
        p.TimeInterval = static_cast<uint16_t>(interval_->value());
    }
    p.PhotFileName = file_->text().trimmed();
    p.SaveMode = autoSave_->isChecked() ? 0 : 1;
    p.DoAverage = average_->isChecked();
    p.Waves = waves_;
    p.Formulas = formulas_;
    const TModelCapabilities caps = CapabilitiesOf(profile_);
    // The reference cell is recomputed from the profile on every OK. FirstSampleCell is forced to
    // 2 only on models that are not multi-cell; otherwise it keeps its earlier value.
    p.ReferCellNo = static_cast<uint16_t>(caps.ReferCellNo(profile_.CellCount, 1));
    if (!caps.MultiCell()) p.FirstSampleCell = 2;
    // The only place param_ changes after construction.
    param_ = p;
    return true;
}

}  // namespace absorbix
