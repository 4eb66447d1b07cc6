#pragma once
// "Quantitative Parameter": the parameter dialog of the quantitative window,
// tabs "Measure" (measuring method and its wavelengths, coefficient of the
// coefficient method, repeat, save mode and data file, reference test),
// "Calculate" (curve from standards or typed coefficients, the curve's
// caption, power, unit, zero insert) and "Samples" (standard and unknown
// mode groups).
//
// OK checks, in this order, and changes nothing on a refusal: two equal
// wavelengths of the method ("Error,Same Wavelength!"), a missing typed
// coefficient or a missing coefficient of the coefficient method ("Error,No
// Coefficient!"), "Auto Save " without a data file ("Save Path Error!"), a
// typed coefficient that is no number ("K0/K1 setting Error !").

#include <QString>
#include <QStringList>

#include "instrument/instrument_profile.h"
#include "kit/dialogs/language_dialog.h"
#include "modes/quant/quant_param.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTableWidget;

namespace absorbix {

class TFormQuantExamParam : public LanguageDialog {
    Q_OBJECT
public:
    TFormQuantExamParam(const TInstrumentTypeParameter& profile, const TQuantParam& param, QWidget* parent = nullptr);

    // The record after OK.
    const TQuantParam& param() const { return param_; }
    // The typed coefficients after OK with "Coef" (K0 first); empty otherwise.
    const QStringList& typedCoefficients() const { return typed_; }

    // ---- the dialog's fields, for the user and for tests ----
    void setMethod(int method);
    // Wavelengths in nm as typed: main, base 1, base 2.
    void setWaves(const QString& main, const QString& base1 = {}, const QString& base2 = {});
    void setCoefficient(const QString& text);
    // "Coef" with its table (K0 first) or "Conc".
    void setTypedCurve(bool typed, const QStringList& k = {});
    void setPower(int power);
    void setUnit(int index);
    void setZeroInsert(bool on);
    void setAutoSave(bool on, const QString& file = {});
    // The "Fomula：" caption shown.
    QString formulaCaption() const;
    // Rows of the coefficient table's first column ("K0", "K1" ...).
    QStringList coefficientRows() const;
    // OK: true and the record filled when every check passes.
    bool acceptParam();

private:
    void buildUi();
    void updateMethod();
    void updateCurve();
    std::optional<int32_t> waveTenths(const QLineEdit* edit) const;

    TInstrumentTypeParameter profile_;
    TQuantParam param_;
    QStringList typed_;

    QComboBox* method_ = nullptr;
    QLabel* mainLabel_ = nullptr;
    QLabel* base1Label_ = nullptr;
    QLabel* base2Label_ = nullptr;
    QLabel* coefLabel_ = nullptr;
    QLineEdit* main_ = nullptr;
    QLineEdit* base1_ = nullptr;
    QLineEdit* base2_ = nullptr;
    QLineEdit* coefficient_ = nullptr;
    QRadioButton* autoSave_ = nullptr;
    QRadioButton* manual_ = nullptr;
    QLineEdit* file_ = nullptr;
    QComboBox* referenceTest_ = nullptr;
    QRadioButton* byConc_ = nullptr;
    QRadioButton* byCoef_ = nullptr;
    QTableWidget* kTable_ = nullptr;
    QLabel* formula_ = nullptr;
    QComboBox* power_ = nullptr;
    QComboBox* unit_ = nullptr;
    QCheckBox* zeroInsert_ = nullptr;
};

}  // namespace absorbix
