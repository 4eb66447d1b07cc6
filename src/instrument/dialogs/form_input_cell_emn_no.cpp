/*
 * Asks for a cell count in a spin box bounded by the given limits, with a check box that fills the
 * count in from the program-wide cell correction table. Ticking the box disables the spin box and
 * sets it to that table's cell count. OK accepts and Cancel rejects, after which count() reads the
 * spin box.
 */
#include "instrument/dialogs/form_input_cell_emn_no.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "instrument/instrument_tables.h"
#include "kit/dialogs/dialog_buttons.h"

namespace absorbix {

TFormInputCellEmnNo::TFormInputCellEmnNo(int minimum, int maximum, QWidget* parent) : LanguageDialog(parent) {
    setObjectName(QStringLiteral("FormInputCellEmnNo"));
    setWindowTitle(QStringLiteral("Input Cell No."));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Cell Count:"), this);
    label->setObjectName(QStringLiteral("lblCellCount"));
    spin_ = new QSpinBox(this);
    spin_->setObjectName(QStringLiteral("edtCellCount"));
    // With maximum below minimum the range shrinks to minimum alone; for example, limits 3 and 1
    // give 3..3.
    spin_->setRange(minimum, std::max(minimum, maximum));
    spin_->setValue(minimum);
    spin_->setMinimumWidth(80);
    row->addWidget(label);
    row->addWidget(spin_, 1);
    layout->addLayout(row);
    all_ = new QCheckBox(QStringLiteral("All Emendated Cell"), this);
    all_->setObjectName(QStringLiteral("cbAllCells"));
    layout->addWidget(all_);
    connect(all_, &QCheckBox::toggled, this, [this](bool on) {
        // Ticking locks the number; unticking lets it be edited again, starting from the value set
        // here.
        spin_->setEnabled(!on);
        if (on) {
            // The table is read under its lock.
            auto lock = Tables().lock();
            const int n = static_cast<int>(Tables().CellCorrCells.size());
            // The limits follow the correction so the count is kept as is.
            spin_->setRange(std::min(spin_->minimum(), n), std::max(spin_->maximum(), n));
            spin_->setValue(n);
        }
    });
    const DialogButtonRow buttons = AddOkCancelRow(this, layout);
    connect(buttons.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(260);
}

int TFormInputCellEmnNo::count() const { return spin_->value(); }
void TFormInputCellEmnNo::setCount(int n) { spin_->setValue(n); }

}  // namespace absorbix
