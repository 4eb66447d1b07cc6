#pragma once
// "Acidity Parameter": the measuring method and its wavelengths (main and
// base wavelengths, the coefficient of the coefficient method), the unit,
// "Insert Zero" (the drawn curve starts at the origin), the reference test,
// repeat, data file and save mode.
//
// The method shows only the wavelengths it measures. OK refuses, and
// changes nothing, with "Error,Same Wavelength!" (two of the method's
// wavelengths equal), "Error,No Coefficient!" (the coefficient method
// without one), "Error,Not A Number!" (a coefficient that is no number) or
// "Save Path Error!" ("Auto Save " without a data file).

#include <QString>
#include <array>
#include <optional>

#include "instrument/instrument_profile.h"
#include "kit/dialogs/language_dialog.h"
#include "modes/acidity/acidity_param.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace absorbix {

class TSaveModeBox;
class TScanModeBox;

class TFormAcidityParam : public LanguageDialog {
    Q_OBJECT
public:
    TFormAcidityParam(const TInstrumentTypeParameter& profile, const TAcidityParam& param, QWidget* parent = nullptr);

    const TAcidityParam& param() const { return param_; }

    // ---- the dialog's fields, for the user and for tests ----
    void setMethod(int method);
    // Wavelengths in nm: main, base 1, base 2.
    void setWaves(int main, int base1 = 0, int base2 = 0);
    void setCoefficient(const QString& text);
    void setUnit(int index);
    void setZeroInsert(bool on);
    void setRepeat(bool on, int times = 1, int interval = 0);
    void setAutoSave(bool on, const QString& file = {});
    // Which wavelength fields the method shows (main, base 1, base 2, coefficient).
    std::array<bool, 4> shownFields() const;
    // OK: true and the record filled when every check passes.
    bool acceptParam();

private:
    void buildUi();
    void updateMethod();
    bool refuse(const QString& english, const QString& key, const QString& chinese);

    TInstrumentTypeParameter profile_;
    TAcidityParam param_;

    QComboBox* method_ = nullptr;
    QLabel* mainLabel_ = nullptr;
    QLabel* base1Label_ = nullptr;
    QLabel* base2Label_ = nullptr;
    QLabel* coefLabel_ = nullptr;
    QSpinBox* main_ = nullptr;
    QSpinBox* base1_ = nullptr;
    QSpinBox* base2_ = nullptr;
    QLineEdit* coefficient_ = nullptr;
    QComboBox* unit_ = nullptr;
    QCheckBox* zeroInsert_ = nullptr;
    QComboBox* referenceTest_ = nullptr;
    TScanModeBox* scanBox_ = nullptr;
    TSaveModeBox* saveBox_ = nullptr;
};

}  // namespace absorbix
