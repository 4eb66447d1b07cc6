#pragma once
// "Pesticide Parameter": the parameter dialog of the pesticide window:
// wavelength (nm, within the instrument's range), decimals, reference test,
// scan speed, repeat ("None", "Repeat") with its interval and count, data
// file, save mode and "Average". OK refuses an automatic save without a file
// ("Save Path Error!") and a wavelength that is not a number in the range
// and changes nothing then.

#include <QString>

#include "instrument/instrument_profile.h"
#include "kit/dialogs/language_dialog.h"
#include "modes/pesticide/pesticide_param.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace absorbix {

class TFormPesticideParam : public LanguageDialog {
    Q_OBJECT
public:
    TFormPesticideParam(const TInstrumentTypeParameter& profile, const TPesticideParam& param,
                        QWidget* parent = nullptr);

    // The record after OK.
    const TPesticideParam& param() const { return param_; }
    // OK: true and the record filled when every check passes.
    bool acceptParam();

private:
    void buildUi();
    void updateRepeat();

    TInstrumentTypeParameter profile_;
    TPesticideParam param_;

    QLineEdit* wave_ = nullptr;
    QComboBox* decimals_ = nullptr;
    QComboBox* referenceTest_ = nullptr;
    QComboBox* speed_ = nullptr;
    QRadioButton* none_ = nullptr;
    QRadioButton* repeat_ = nullptr;
    QSpinBox* interval_ = nullptr;
    QSpinBox* times_ = nullptr;
    QLineEdit* file_ = nullptr;
    QRadioButton* autoSave_ = nullptr;
    QRadioButton* manual_ = nullptr;
    QRadioButton* notSave_ = nullptr;
    QCheckBox* average_ = nullptr;
};

}  // namespace absorbix
