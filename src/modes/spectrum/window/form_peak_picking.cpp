/*
 * Edits a private copy of the peak picking settings: the constructor loads the widgets from the
 * copy, okClicked validates the threshold and writes all four fields back before accepting, and
 * settings() hands the copy out. Cancel leaves the copy exactly as passed in. An event filter on
 * the three input fields reroutes Enter, and no button is a default button, so Enter never closes
 * the dialog except through okClicked.
 */
#include "modes/spectrum/window/form_peak_picking.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "kit/dialogs/dialog_names.h"
#include "kit/language_file.h"
#include "kit/message_box.h"

namespace absorbix {

TFormPeakPicking::TFormPeakPicking(const TPeakPickingSettings& settings, QWidget* parent)
    : LanguageDialog(parent), settings_(settings) {
    setObjectName(QStringLiteral("FormPeakPicking"));
    setWindowTitle(QStringLiteral("Peak Picking"));
    auto* layout = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("Paramters setting"), this);
    box->setObjectName(QStringLiteral("gbParam"));
    auto* form = new QFormLayout(box);
    threshold_ = new QLineEdit(box);
    threshold_->setObjectName(QStringLiteral("edtThreshold"));
    width_ = new QSpinBox(box);
    width_->setObjectName(QStringLiteral("edtWidth"));
    // Any width set later, including a stored one, is held to 3 ... 100000000 by the spin box.
    width_->setRange(kMinWidth, kMaxWidth);
    selection_ = new QComboBox(box);
    selection_->setObjectName(QStringLiteral("cbPeakValley"));
    selection_->addItems({QStringLiteral("Peak"), QStringLiteral("Valley")});
    dock_ = new QCheckBox(QStringLiteral("Dock"), box);
    dock_->setObjectName(QStringLiteral("chkDock"));
    form->addRow(NamedLabel(box, "lblThreshold", QStringLiteral("Threshold:")), threshold_);
    form->addRow(NamedLabel(box, "lblWidth", QStringLiteral("Width:")), width_);
    form->addRow(NamedLabel(box, "lblPeakValley", QStringLiteral("Peak/Valley：")), selection_);
    form->addRow(QString(), dock_);
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    NameOkCancel(buttons);
    layout->addWidget(buttons);
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, &TFormPeakPicking::okClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Enter is handled per field, not by a default button.
    for (QPushButton* b : buttons->findChildren<QPushButton*>()) b->setAutoDefault(false), b->setDefault(false);

    // The window's settings once the dialog was accepted, else the defaults
    // (the threshold is the window's in both cases).
    const bool stored = settings_.PickWidth != 0;
    // Shown in shortest form up to 15 significant digits, so 0.05 appears as "0.05".
    threshold_->setText(QString::number(settings_.PickThreshold, 'g', 15));
    // A PickWidth of 0 marks settings never accepted; stored widths are clamped into the spin
    // range first, so a stored 2 shows as 3.
    width_->setValue(stored ? int(std::clamp<double>(settings_.PickWidth, kMinWidth, kMaxWidth)) : kMinWidth);
    // Only a stored selection of 1 shows "Valley"; any other value, or no stored settings, shows
    // "Peak".
    selection_->setCurrentIndex(stored && settings_.PickSelection == 1 ? 1 : 0);
    dock_->setChecked(stored ? settings_.PickDock : true);
    // Filters are installed after the values are loaded, so loading them raises no filtered
    // events.
    width_->installEventFilter(this);
    selection_->installEventFilter(this);
    threshold_->installEventFilter(this);
}

// Only Return or Enter on the three fields is consumed; every other event and key passes on to the
// base class.
bool TFormPeakPicking::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == width_) {
                selection_->setFocus();
                return true;
            }
            if (watched == selection_) {
                // okClicked may still keep the dialog open if the threshold is invalid.
                okClicked();
                return true;
            }
            if (watched == threshold_) return true;  // Enter in the threshold does not close
        }
    }
    return LanguageDialog::eventFilter(watched, event);
}

void TFormPeakPicking::okClicked() {
    // Trimming makes a whitespace-only threshold count as empty.
    const QString text = threshold_->text().trimmed();
    if (text.isEmpty()) {
        InformationBox(this, UiText2(QStringLiteral("Please Input Threshold！"), QStringLiteral("请输入阈值！")));
        return;
    }
    bool ok = false;
    const double threshold = text.toDouble(&ok);
    // Any non-finite result is refused along with text that does not parse.
    if (!ok || !std::isfinite(threshold)) {
        ErrorBox(this, QStringLiteral("'%1' is not a valid floating point value").arg(text));
        return;
    }
    // Nothing is written until the threshold has passed both checks, so a refused OK leaves
    // settings_ unchanged.
    settings_.PickThreshold = threshold;
    settings_.PickWidth = width_->value();
    settings_.PickSelection = uint16_t(selection_->currentIndex() == 1 ? 1 : 0);
    settings_.PickDock = dock_->isChecked();
    accept();
}

}  // namespace absorbix
