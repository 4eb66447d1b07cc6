#pragma once
// The dialog "Peak Picking": threshold, width (nm), peak or valley, and
// whether each mark docks onto the nearest measured point. Enter in
// "Width:" moves on to "Peak/Valley："; Enter there acts as OK.

#include "kit/dialogs/language_dialog.h"
#include "modes/spectrum/spectrum_processing_types.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace absorbix {

class TFormPeakPicking : public LanguageDialog {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 3;
    static constexpr int kMaxWidth = 100000000;

    explicit TFormPeakPicking(const TPeakPickingSettings& settings, QWidget* parent = nullptr);

    // The OK command: an empty threshold shows "Please Input Threshold！", a
    // threshold that is not a number shows why; both keep the dialog open.
    // Otherwise the settings are taken and the dialog closes with OK.
    void okClicked();
    const TPeakPickingSettings& settings() const { return settings_; }

    QLineEdit* thresholdEdit() const { return threshold_; }
    QSpinBox* widthEdit() const { return width_; }
    QComboBox* selectionBox() const { return selection_; }
    QCheckBox* dockBox() const { return dock_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TPeakPickingSettings settings_;
    QLineEdit* threshold_ = nullptr;
    QSpinBox* width_ = nullptr;
    QComboBox* selection_ = nullptr;
    QCheckBox* dock_ = nullptr;
};

}  // namespace absorbix
