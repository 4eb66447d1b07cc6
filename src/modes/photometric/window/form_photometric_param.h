#pragma once
// "Photometric Parameter": the parameter dialog of the photometric window,
// tabs "General" (data mode, wavelengths, repeat, average, data file, save
// mode, speed, reference test, decimals) and "Formula" (up to two formulas
// over the wavelength letters).
//
// Limits: at most six wavelengths, two formulas, seven columns together
// ("Not Valid!"). OK refuses with "No WaveLen added!", "Error,Same
// Wavelength!", "Save Path Error!" or "Formula Error!" (a letter beyond the
// last wavelength, or a text the evaluator cannot read: the message then
// names the position) and changes nothing.

#include <QString>

#include "instrument/instrument_profile.h"
#include "kit/dialogs/language_dialog.h"
#include "modes/photometric/photometric_param.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;

namespace absorbix {

class TFormPhotometricParam : public LanguageDialog {
    Q_OBJECT
public:
    static constexpr int kMaxWaves = 6;
    static constexpr int kMaxFormulas = 2;
    static constexpr int kMaxColumns = 7;

    TFormPhotometricParam(const TInstrumentTypeParameter& profile, const TPhotometricParam& param,
                          QWidget* parent = nullptr);

    // The record after OK.
    const TPhotometricParam& param() const { return param_; }

    // ---- the dialog's buttons, for the user and for tests ----
    // "Add" of the wavelength list with the text of the wavelength edit
    // (nm); false with a message when it cannot be added.
    bool addWave(const QString& nm);
    bool addFormula(const QString& title, const QString& content);
    void clearWaves();
    void clearFormulas();
    // The formula edit's text as typing leaves it (upper case; a letter
    // beyond the last wavelength starts it again with "A").
    QString formulaText() const;
    void typeFormula(const QString& text);
    // OK: true and the record filled when every check passes.
    bool acceptParam();

    // The record's waves as the list shows them ("A  500.0").
    QStringList waveRows() const;

private:
    void buildUi();
    void fill(const TPhotometricParam& p);
    void updateRepeat();
    int waveCount() const;
    bool columnsFull(bool addingFormula);

    TInstrumentTypeParameter profile_;
    TPhotometricParam param_;
    std::vector<int32_t> waves_;
    std::vector<TFormula> formulas_;

    QRadioButton* abs_ = nullptr;
    QRadioButton* trans_ = nullptr;
    QLineEdit* waveEdit_ = nullptr;
    QListWidget* waveList_ = nullptr;
    QRadioButton* none_ = nullptr;
    QRadioButton* repeat_ = nullptr;
    QSpinBox* interval_ = nullptr;
    QSpinBox* times_ = nullptr;
    QCheckBox* average_ = nullptr;
    QLineEdit* file_ = nullptr;
    QRadioButton* autoSave_ = nullptr;
    QRadioButton* manual_ = nullptr;
    QComboBox* speed_ = nullptr;
    QComboBox* referenceTest_ = nullptr;
    QComboBox* decimals_ = nullptr;
    QLineEdit* title_ = nullptr;
    QLineEdit* formula_ = nullptr;
    QListWidget* formulaList_ = nullptr;
};

}  // namespace absorbix
