#pragma once
// "Activity Calculate": the enzyme activity of one kinetics page in U/L
// over a time range, by "Simplified K" (K typed in) or "Original Formula"
// (K from Epsilon, V/v and L). "Calculate" shows the result and keeps the
// dialog open; closing it always counts as accepted, and the window then
// keeps what the dialog holds (entries(), result()).
//
// The four number fields take digits and "." as typed characters and the
// usual editing keys (Backspace and Delete correct a typo). On a page
// holding several cells the dialog asks which cell's readings to use.

#include <optional>

#include "kit/dialogs/language_dialog.h"
#include "modes/kinetics/kinetics_activity.h"
#include "modes/kinetics/kinetics_record.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace absorbix {

class TFormActivity : public LanguageDialog {
    Q_OBJECT
public:
    // `record` is the page's: its accepted activity, when it has one, is
    // shown in the result field. `last` holds the window's last entries
    // (the fields' presets; nothing on the window's first use).
    TFormActivity(const TKineticsRecord& record, const std::optional<TActivityResult>& last, QWidget* parent = nullptr);

    // "Calculate": shows the activity, or tells why there is none.
    void calculateClicked();
    // What the fields hold now (fields left empty are nothing).
    TActivityInput entries() const;
    // The activity shown in the result field; nothing while it is empty.
    const std::optional<TActivityResult>& result() const { return result_; }
    // Which cell block of the page the readings come from.
    int block() const;

    QSpinBox* startTime() const { return start_; }
    QSpinBox* endTime() const { return end_; }
    QRadioButton* simplified() const { return simplified_; }
    QRadioButton* original() const { return original_; }
    QLineEdit* kField() const { return k_; }
    QLineEdit* epsilonField() const { return epsilon_; }
    QLineEdit* dilutionField() const { return dilution_; }
    QLineEdit* pathField() const { return path_; }
    QLineEdit* resultField() const { return value_; }
    QComboBox* cellChoice() const { return cell_; }

private:
    void methodChanged();
    // The number in a field; nothing when empty; false (told) when the text
    // is not a number.
    bool readField(QLineEdit* field, std::optional<double>& out) const;

    const TKineticsRecord& record_;
    std::optional<TActivityResult> result_;
    QSpinBox* start_ = nullptr;
    QSpinBox* end_ = nullptr;
    QRadioButton* simplified_ = nullptr;
    QRadioButton* original_ = nullptr;
    QLineEdit* k_ = nullptr;
    QLineEdit* epsilon_ = nullptr;
    QLineEdit* dilution_ = nullptr;
    QLineEdit* path_ = nullptr;
    QLineEdit* value_ = nullptr;
    QLabel* formula_ = nullptr;
    QComboBox* cell_ = nullptr;
};

}  // namespace absorbix
