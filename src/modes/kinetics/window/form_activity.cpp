/*
 * A dialog that computes a kinetics page's enzyme activity over a chosen time range and, for a run
 * over several cells, a chosen block. It starts from the last accepted result: time range, method
 * and the four numeric fields. Simplified K enables only K, while the original formula enables
 * only Epsilon, dilution and path. Calculate reports unreadable text per field, passes page, block
 * and input to CalculatePageActivity, and shows the outcome and keeps it in result_.
 */
#include "modes/kinetics/window/form_activity.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "kit/dialogs/dialog_names.h"
#include "kit/language_file.h"
#include "kit/message_box.h"

namespace absorbix {
namespace {

// A stored value above 0 is shown in full. 0 or less shows the preset, so an Epsilon of 0 shows
// 18500. The pattern still admits text such as "1.2.3", which readField then reports.
QLineEdit* NumberField(QWidget* parent, const char* name, double stored, const char* preset) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // Digits and the decimal point; editing keys act as usual.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), e));
    e->setText(stored > 0 ? QString::number(stored, 'g', 15) : QString::fromLatin1(preset));
    return e;
}

}  // namespace

TFormActivity::TFormActivity(const TKineticsRecord& record, const std::optional<TActivityResult>& last,
                             QWidget* parent)
    : LanguageDialog(parent), record_(record) {
    setObjectName(QStringLiteral("FormActivity"));
    setWindowTitle(QStringLiteral("Activity Calculate"));
    const TActivityResult stored = last.value_or(TActivityResult{});
    // A negative measuring time is taken as 0, so both spin box ranges stay valid.
    const int timeCount = std::max(0, record.Param.TimeCount);
    auto* top = new QVBoxLayout(this);

    auto* timeBox = new QGroupBox(QStringLiteral("Time Range Setting"), this);
    timeBox->setObjectName(QStringLiteral("gbTimeRange"));
    auto* tf = new QFormLayout(timeBox);
    start_ = new QSpinBox(timeBox);
    start_->setObjectName(QStringLiteral("seStartTime"));
    end_ = new QSpinBox(timeBox);
    end_->setObjectName(QStringLiteral("seEndTime"));
    for (QSpinBox* s : {start_, end_}) s->setRange(0, timeCount);
    start_->setValue(stored.StartTime);
    // An end time of 0, as in a default-constructed result, means the whole measuring time.
    end_->setValue(stored.EndTime == 0 ? timeCount : stored.EndTime);
    tf->addRow(NamedLabel(timeBox, "lblStartTime", QStringLiteral("Start Time(S):")), start_);
    tf->addRow(NamedLabel(timeBox, "lblEndTime", QStringLiteral("End Time(S):")), end_);
    // The cell choice exists only for several blocks, and block() returns 0 without it.
    if (record.CellBlockCount() > 1) {
        cell_ = new QComboBox(timeBox);
        cell_->setObjectName(QStringLiteral("cbCell"));
        for (int b = 0; b < record.CellBlockCount(); ++b) {
            const int cell = record.BlockCell(b);
            cell_->addItem(cell > 0 ? UiText2(QStringLiteral("Cell %1"), QStringLiteral("样品池 %1")).arg(cell)
                                    : UiText2(QStringLiteral("Block %1"), QStringLiteral("数据块 %1")).arg(b + 1));
        }
        if (record.Activity && record.Activity->Block < record.CellBlockCount())
            cell_->setCurrentIndex(record.Activity->Block);
        tf->addRow(NamedLabel(timeBox, "lblCell", UiText2(QStringLiteral("Cell:"), QStringLiteral("样品池:"))), cell_);
    }
    top->addWidget(timeBox);

    auto* methodBox = new QGroupBox(QStringLiteral("Method Setting"), this);
    methodBox->setObjectName(QStringLiteral("gbMethod"));
    auto* mg = new QGridLayout(methodBox);
    simplified_ = new QRadioButton(QStringLiteral("Simplified K"), methodBox);
    simplified_->setObjectName(QStringLiteral("rbSimplified"));
    original_ = new QRadioButton(QStringLiteral("Original Formula"), methodBox);
    original_->setObjectName(QStringLiteral("rbOriginal"));
    k_ = NumberField(methodBox, "edtK", stored.Factor, "1");
    epsilon_ = NumberField(methodBox, "edtEpsilon", stored.Epsilon, "18500");
    dilution_ = NumberField(methodBox, "edtDilution", stored.Dilution, "1");
    path_ = NumberField(methodBox, "edtPath", stored.Path, "1");
    auto* left = new QFormLayout;
    left->addRow(simplified_);
    left->addRow(NamedLabel(methodBox, "lblK", QStringLiteral("K:")), k_);
    auto* right = new QFormLayout;
    right->addRow(original_);
    right->addRow(NamedLabel(methodBox, "lblEpsilon", QStringLiteral("Epsilon:")), epsilon_);
    right->addRow(NamedLabel(methodBox, "lblDilution", QStringLiteral("V/v(Dilution ratio):")), dilution_);
    right->addRow(NamedLabel(methodBox, "lblPath", QStringLiteral("L(Optical path )(Cm):")), path_);
    mg->addLayout(left, 0, 0, Qt::AlignTop);
    mg->addLayout(right, 0, 1, Qt::AlignTop);
    formula_ = new QLabel(methodBox);
    formula_->setObjectName(QStringLiteral("lblFormula"));
    mg->addWidget(formula_, 1, 0, 1, 2);
    top->addWidget(methodBox);
    (stored.Method == TActivityMethod::OriginalFormula ? original_ : simplified_)->setChecked(true);
    // The signal is connected after the initial check, so methodChanged is called once by hand
    // below to set the enabled fields and the formula.
    connect(simplified_, &QRadioButton::toggled, this, &TFormActivity::methodChanged);
    methodChanged();

    auto* resultRow = new QFormLayout;
    value_ = new QLineEdit(this);
    value_->setObjectName(QStringLiteral("edtActivityValue"));
    value_->setReadOnly(true);
    // Any accepted result is shown again, a negative one (a falling
    // absorbance) too.
    if (record.Activity) {
        value_->setText(ActivityText(record.Activity->Value));
        result_ = record.Activity;
    }
    resultRow->addRow(NamedLabel(this, "lblActivityValue", QStringLiteral("Activity Value(U/L):")), value_);
    top->addLayout(resultRow);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* calc = buttons->addButton(QStringLiteral("Calculate"), QDialogButtonBox::ActionRole);
    calc->setObjectName(QStringLiteral("btnCalculate"));
    // Neither button becomes the dialog's default through autoDefault.
    calc->setAutoDefault(false);
    QPushButton* close = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::AcceptRole);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setAutoDefault(false);
    connect(calc, &QPushButton::clicked, this, &TFormActivity::calculateClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    top->addWidget(buttons);
}

void TFormActivity::methodChanged() {
    const bool simple = simplified_->isChecked();
    k_->setEnabled(simple);
    for (QLineEdit* e : {epsilon_, dilution_, path_}) e->setEnabled(!simple);
    formula_->setText(simple ? QStringLiteral("U/L = (Delta A/min)*K\nK= (1/Epsilon)*(V/v)*(1/L)*10^6")
                             : QStringLiteral("U/L = (Delta A/min)*(1/Epsilon)*(V/v)*(1/L)*10^6"));
}

// Index -1, meaning nothing is selected, maps to block 0.
int TFormActivity::block() const { return cell_ ? std::max(0, cell_->currentIndex()) : 0; }

// Empty text counts as no value, with out reset. Only text that is not a finite number shows the
// error box and returns false.
bool TFormActivity::readField(QLineEdit* field, std::optional<double>& out) const {
    out.reset();
    const QString text = field->text().trimmed();
    if (text.isEmpty()) return true;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        ErrorBox(const_cast<TFormActivity*>(this), QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return false;
    }
    out = v;
    return true;
}

// Every field is read here, whichever method is chosen. Unreadable or non-finite text silently
// becomes nullopt.
TActivityInput TFormActivity::entries() const {
    TActivityInput in;
    in.StartTime = start_->value();
    in.EndTime = end_->value();
    in.Method = simplified_->isChecked() ? TActivityMethod::SimplifiedK : TActivityMethod::OriginalFormula;
    const auto number = [](QLineEdit* e) -> std::optional<double> {
        bool ok = false;
        const double v = e->text().trimmed().toDouble(&ok);
        return ok && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    };
    in.K = number(k_);
    in.Epsilon = number(epsilon_);
    in.Dilution = number(dilution_);
    in.Path = number(path_);
    return in;
}

void TFormActivity::calculateClicked() {
    TActivityInput in = entries();
    // A text that is not a number is told as such, not as a missing entry.
    if (in.Method == TActivityMethod::SimplifiedK) {
        // Only the chosen method's fields are checked again. The others keep their silent reading
        // from entries().
        if (!readField(k_, in.K)) return;
    } else if (!readField(epsilon_, in.Epsilon) || !readField(dilution_, in.Dilution) || !readField(path_, in.Path)) {
        return;
    }
    // Errors come back as an outcome, not an exception. MissingK and IncompleteInput are shown as
    // information, with UiText2 choosing between the outcome's message and a Chinese text. Every
    // other error is shown in an error box.
    const TActivityOutcome o = CalculatePageActivity(record_, block(), in);
    if (o.IsError()) {
        switch (o.Error) {
        case TActivityError::MissingK:
            InformationBox(this, UiText2(o.Message, QStringLiteral("请输入K!")));
            break;
        case TActivityError::IncompleteInput:
            InformationBox(this, UiText2(o.Message, QStringLiteral("数据输入不完整!")));
            break;
        default: ErrorBox(this, o.Message); break;
        }
        return;
    }
    // result_ and the shown value are replaced only on success, so a failed calculation keeps the
    // previous result.
    result_ = o.Result;
    value_->setText(ActivityText(result_->Value));
}

}  // namespace absorbix
