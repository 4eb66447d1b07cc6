#pragma once
// "Input Cell No.": how many corrected cells the next run uses, within the
// limits the mode window gives; "All Emendated Cell" takes every cell of
// the last correction and locks the number.

#include "kit/dialogs/language_dialog.h"

class QCheckBox;
class QSpinBox;

namespace absorbix {

class TFormInputCellEmnNo : public LanguageDialog {
    Q_OBJECT
public:
    TFormInputCellEmnNo(int minimum, int maximum, QWidget* parent = nullptr);

    int count() const;
    void setCount(int n);
    QSpinBox* countEdit() const { return spin_; }
    QCheckBox* allBox() const { return all_; }

private:
    QSpinBox* spin_ = nullptr;
    QCheckBox* all_ = nullptr;
};

}  // namespace absorbix
