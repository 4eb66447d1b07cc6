/*
 * Builds one check box per holder place, from the highest down, tagging each with its cell number.
 * Every toggle recomputes the checked list and pushes it to the holder picture. OK copies that
 * list into cells_ and accepts only when it is non-empty.
 */
#include "instrument/dialogs/form_cell.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "instrument/dialogs/cell_holder_view.h"
#include "kit/dialogs/dialog_buttons.h"
#include "kit/language_file.h"
#include "kit/message_box.h"
#include "instrument/model_capabilities.h"

namespace absorbix {

TFormCell::TFormCell(int typeId, int cellCount, const std::vector<int>& checked, QWidget* parent)
    : LanguageDialog(parent), cellCount_(std::max(cellCount, 0)) {
    setObjectName(QStringLiteral("FormCell"));
    setWindowTitle(QStringLiteral("Set Cell"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    group_ = new QGroupBox(QStringLiteral("Cell"), this);
    group_->setObjectName(QStringLiteral("cgCells"));
    auto* gl = new QVBoxLayout(group_);
    // The reference row appears only when the model keeps its reference in the last place and the
    // holder has places. With 8 places, box 8 reads as the reference, is disabled and starts
    // unchecked.
    const bool refTop = CapabilitiesOf(typeId).ReferencePlace == TReferencePlace::LastHolderPlace && cellCount_ > 0;
    for (int cell = cellCount_; cell >= 1; --cell) {
        auto* box = new QCheckBox(refTop && cell == cellCount_ ? ReferencePlaceText() : QString::number(cell), group_);
        // The "cell" property is how cellBox and checkedCells map a box back to its cell number.
        box->setProperty("cell", cell);
        if (refTop && cell == cellCount_) {
            box->setEnabled(false);
        } else {
            // Numbers in `checked` that lie outside 1 to cellCount get no box and are dropped.
            box->setChecked(std::find(checked.begin(), checked.end(), cell) != checked.end());
        }
        connect(box, &QCheckBox::toggled, this, &TFormCell::refreshView);
        gl->addWidget(box);
        boxes_ << box;
    }
    gl->addStretch(1);
    row->addWidget(group_);
    view_ = new CellHolderView(cellCount_, refTop ? cellCount_ : 0, this);
    row->addWidget(view_, 0, Qt::AlignTop);
    layout->addLayout(row);
    const DialogButtonRow buttons = AddOkCancelRow(this, layout);
    connect(buttons.ok, &QPushButton::clicked, this, &TFormCell::okClicked);
    connect(buttons.cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The first refresh makes the picture show the initial choice before any toggle.
    refreshView();
}

QCheckBox* TFormCell::cellBox(int cell) const {
    for (QCheckBox* b : boxes_)
        if (b->property("cell").toInt() == cell) return b;
    return nullptr;
}

std::vector<int> TFormCell::checkedCells() const {
    std::vector<int> out;
    for (QCheckBox* b : boxes_)  // top to bottom = highest first
        if (b->isEnabled() && b->isChecked()) out.push_back(b->property("cell").toInt());
    return out;
}

void TFormCell::refreshView() {
    const auto cells = checkedCells();
    view_->setChosen(std::set<int>(cells.begin(), cells.end()));
}

void TFormCell::okClicked() {
    auto cells = checkedCells();
    // With nothing checked, the dialog stays open and cells_ keeps its previous contents.
    if (cells.empty()) {
        ErrorBox(this, UiText(QStringLiteral("M20"), QStringLiteral("Cell Settings is error!")));
        return;
    }
    cells_ = std::move(cells);
    accept();
}

}  // namespace absorbix
