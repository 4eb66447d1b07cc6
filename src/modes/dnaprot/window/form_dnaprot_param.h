#pragma once
// "DNA/Protein Parameter": method (with its wavelengths and coefficients),
// the 320 nm background correction and its coefficient, decimals, reference
// test, concentration unit, repeat, data file and save mode.
//
// Choosing a method fills its presets and the two formula labels; typing a
// coefficient rebuilds the labels. OK refuses with "Error,Same
// Wavelength!" (also when the background wavelength repeats A1 or A2),
// "Error,No DNA Or Protein Coefficient !" (an empty coefficient), "Error,
// Not A Number!" (a coefficient or R that is no number) or "Save Path
// Error!", and changes nothing.

#include <QString>

#include "instrument/instrument_profile.h"
#include "kit/dialogs/language_dialog.h"
#include "modes/dnaprot/dnaprot_method.h"
#include "modes/dnaprot/dnaprot_param.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace absorbix {

class TFormDNAProtParam : public LanguageDialog {
    Q_OBJECT
public:
    TFormDNAProtParam(const TInstrumentTypeParameter& profile, const TDNAProtParam& param, QWidget* parent = nullptr);

    const TDNAProtParam& param() const { return param_; }

    // ---- the dialog's controls, for the user and for tests ----
    void chooseMethod(int method);
    void setWaves(int a1Nm, int a2Nm);
    void setCoefficients(const TDNAProtCoefficients& c);
    void setBackgroundCorrection(bool on, const QString& r = QStringLiteral("1"));
    TDNAProtCoefficients coefficients() const;
    int a1() const;
    int a2() const;
    // The two formula labels as shown.
    QStringList formulaLabels() const;
    // OK: true and the record filled when every check passes.
    bool acceptParam();

private:
    void buildUi();
    void updateLabels();
    void updateRepeat();
    bool refuse(const QString& english, const QString& chinese);

    TInstrumentTypeParameter profile_;
    TDNAProtParam param_;

    QComboBox* method_ = nullptr;
    QSpinBox* wave1_ = nullptr;
    QSpinBox* wave2_ = nullptr;
    QLineEdit* df1_ = nullptr;
    QLineEdit* df2_ = nullptr;
    QLineEdit* pf1_ = nullptr;
    QLineEdit* pf2_ = nullptr;
    QLabel* dnaLabel_ = nullptr;
    QLabel* protLabel_ = nullptr;
    QLineEdit* coef_ = nullptr;
    QCheckBox* revise_ = nullptr;
    QComboBox* speed_ = nullptr;
    QComboBox* decimals_ = nullptr;
    QComboBox* referenceTest_ = nullptr;
    QComboBox* unit_ = nullptr;
    QRadioButton* once_ = nullptr;
    QRadioButton* repeat_ = nullptr;
    QSpinBox* interval_ = nullptr;
    QSpinBox* times_ = nullptr;
    QLineEdit* file_ = nullptr;
    QRadioButton* autoSave_ = nullptr;
    QRadioButton* manual_ = nullptr;
};

}  // namespace absorbix
