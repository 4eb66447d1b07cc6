#pragma once
// "Set Cell": chooses the sample cells of the next run. The check list shows
// the places from the holder's last down to 1; where the model keeps its
// reference in the holder's last place, the top place is the reference
// ("Ref"), never chosen. OK needs at least one cell.

#include <QList>
#include <vector>

#include "kit/dialogs/language_dialog.h"

class QCheckBox;
class QGroupBox;

namespace absorbix {

class CellHolderView;

class TFormCell : public LanguageDialog {
    Q_OBJECT
public:
    // `checked`: the cells shown as chosen when the dialog opens.
    TFormCell(int typeId, int cellCount, const std::vector<int>& checked, QWidget* parent = nullptr);

    // The OK command: stays open with "Cell Settings is error!" when no
    // cell is checked.
    void okClicked();
    // The chosen cells, highest first (valid after OK).
    const std::vector<int>& cells() const { return cells_; }
    std::vector<int> checkedCells() const;

    // The check box of a cell number (null for none).
    QCheckBox* cellBox(int cell) const;
    CellHolderView* holderView() const { return view_; }

private:
    void refreshView();

    int cellCount_ = 0;
    QGroupBox* group_ = nullptr;
    QList<QCheckBox*> boxes_;  // top to bottom: cellCount .. 1
    CellHolderView* view_ = nullptr;
    std::vector<int> cells_;
};

}  // namespace absorbix
