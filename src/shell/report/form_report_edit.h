#pragma once
// "Report Edit": the report's page head and foot, title, sample, operator,
// remarks and page orientation, edited on a copy; OK hands the copy back.

#include "records/print_param.h"
#include "kit/dialogs/language_dialog.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTabWidget;

namespace absorbix {

class TFormReportEdit : public LanguageDialog {
    Q_OBJECT
public:
    explicit TFormReportEdit(const TPrintParam& param, QWidget* parent = nullptr);

    // The edited record (what OK copies back).
    TPrintParam param() const;

    QCheckBox* headBox() const { return head_; }
    QLineEdit* headEdit() const { return headText_; }
    QLineEdit* titleEdit() const { return title_; }
    QRadioButton* landscapeButton() const { return landscape_; }
    QTabWidget* pages() const { return tabs_; }

private:
    QTabWidget* tabs_ = nullptr;
    QCheckBox* head_ = nullptr;
    QCheckBox* foot_ = nullptr;
    QLineEdit* headText_ = nullptr;
    QLineEdit* footText_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* sample_ = nullptr;
    QLineEdit* operator_ = nullptr;
    QPlainTextEdit* remarks_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
};

}  // namespace absorbix
