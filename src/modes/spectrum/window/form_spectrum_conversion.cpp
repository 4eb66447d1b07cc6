/*
 * Offers five conversion kinds as radio buttons with ids 0 ... 4, plus a spacing and an order
 * combo that only matter for Derivative. choice() packs the current selection into a
 * TConversionChoice. The spacing list is either computed from a spectrum page's record by
 * DeltaLambdaList or taken verbatim from the caller. updateEnables runs once after construction
 * and again on every kind toggle, so the spacing and order combos are enabled exactly while
 * Derivative is checked.
 */
#include "modes/spectrum/window/form_spectrum_conversion.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "kit/dialogs/dialog_names.h"

namespace absorbix {

TFormSpectrumConversion::TFormSpectrumConversion(const TSpectrumExamParam& source, QWidget* parent)
    : TFormSpectrumConversion(QStringLiteral("Delta Lambda:"), DeltaLambdaList(source), parent) {}

TFormSpectrumConversion::TFormSpectrumConversion(const QString& deltaLabel, const QStringList& deltas,
                                                 QWidget* parent)
    : LanguageDialog(parent) {
    setObjectName(QStringLiteral("FormSpectrumConversion"));
    setWindowTitle(QStringLiteral("Spectrum Conversion"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Conversion"), this);
    box->setObjectName(QStringLiteral("rgConversion"));
    auto* grid = new QGridLayout(box);
    kinds_ = new QButtonGroup(this);
    // Each button's id is its position here, and choice() casts that id straight to
    // TConversionKind.
    const char* names[] = {"Abs<------>T%", "Logarithm", "Reciprocal", "Smooth", "Derivative"};
    for (int i = 0; i < 5; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(names[i]), box);
        kinds_->addButton(b, i);
        // Row i % 3, column i / 3: buttons 0 ... 2 fill the first column, 3 and 4 the second.
        grid->addWidget(b, i % 3, i / 3);  // two columns
    }
    kinds_->button(0)->setChecked(true);
    layout->addWidget(box);

    auto* derivative = new QGroupBox(this);
    derivative->setObjectName(QStringLiteral("gbDerivative"));
    auto* form = new QFormLayout(derivative);
    delta_ = new QComboBox(derivative);
    delta_->setObjectName(QStringLiteral("cbDeltaLambda"));
    delta_->addItems(deltas);
    delta_->setCurrentIndex(0);
    order_ = new QComboBox(derivative);
    order_->setObjectName(QStringLiteral("cbOrder"));
    order_->addItems({QStringLiteral("First order derivative"), QStringLiteral("Second order  derivative"),
                      QStringLiteral("Third order derivative"), QStringLiteral("Forth order derivative")});
    form->addRow(NamedLabel(derivative, "lblDeltaLambda", deltaLabel), delta_);
    form->addRow(QString(), order_);
    layout->addWidget(derivative);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    NameOkCancel(buttons);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // idToggled fires for the button unchecked as well as the one checked; updateEnables reads
    // checkedId, so both calls agree.
    connect(kinds_, &QButtonGroup::idToggled, this, [this](int, bool) { updateEnables(); });
    updateEnables();
}

// Example: WaveMin 2000, WaveMax 11000, Stepping 10 give s = 1, a = 200, b = 1100, b - a = 900;
// the thresholds 10, 40, 90 and 160 all pass, giving "0", "5", "20", "45", "80". With WaveMin 5000
// and WaveMax 5200 the difference 20 passes only i = 1, giving "0", "5".
QStringList TFormSpectrumConversion::DeltaLambdaList(const TSpectrumExamParam& p) {
    const double s = p.Stepping / 10.0;
    const double a = std::trunc(p.WaveMin / 10.0);
    const double b = std::trunc(p.WaveMax / 10.0);
    QStringList list{QStringLiteral("0")};
    for (int i = 1; i <= 4; ++i)
        if (b - a >= i * i * s * 10) list << QString::number(i * i * s * 5, 'g', 15);
    return list;
}

TConversionChoice TFormSpectrumConversion::choice() const {
    TConversionChoice c;
    // checkedId is -1 with no button checked, which falls back to kind 0.
    c.Kind = static_cast<TConversionKind>(std::max(kinds_->checkedId(), 0));
    // The text is parsed back to a number; text that does not parse yields 0.
    c.DeltaLambda = delta_->currentText().toDouble();
    // Order is 1-based: the first entry, first order, gives 1.
    c.Order = order_->currentIndex() + 1;
    return c;
}

// Checking the button emits idToggled, so the enabled state follows.
void TFormSpectrumConversion::setKind(TConversionKind kind) { kinds_->button(int(kind))->setChecked(true); }

void TFormSpectrumConversion::updateEnables() {
    const bool derivative = kinds_->checkedId() == int(TConversionKind::Derivative);
    delta_->setEnabled(derivative);
    order_->setEnabled(derivative);
}

}  // namespace absorbix
