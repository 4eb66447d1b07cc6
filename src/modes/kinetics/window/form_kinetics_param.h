#pragma once
// "Kinetics Parameter": the parameters of the kinetics window (page
// "General"). OK refuses an automatic save without a file name; the
// display range is kept when its maximum is not above its minimum.

#include <QString>

#include "kit/dialogs/save_mode_box.h"
#include "kit/dialogs/scan_mode_box.h"
#include "instrument/instrument_profile.h"
#include "kit/dialogs/language_dialog.h"
#include "modes/kinetics/kinetics_param.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace absorbix {

class TFormKineticsParam : public LanguageDialog {
    Q_OBJECT
public:
    TFormKineticsParam(const TInstrumentTypeParameter& profile, const TKineticsExamParam& param,
                       QWidget* parent = nullptr);

    // Closes with OK when the entries are valid, else says why and stays.
    void okClicked();
    const TKineticsExamParam& param() const { return result_; }
    TKineticsExamParam collect() const;
    // Presets the display range for a data mode (Abs, T%, E).
    void setDataMode(int mode);

    QButtonGroup* dataMode() const { return dataMode_; }
    QDoubleSpinBox* waveLength() const { return wave_; }
    QSpinBox* measureTime() const { return timeCount_; }
    QSpinBox* timeInternal() const { return timeInternal_; }
    QDoubleSpinBox* resultMin() const { return resultMin_; }
    QDoubleSpinBox* resultMax() const { return resultMax_; }
    QComboBox* decimals() const { return decimals_; }
    QComboBox* referTimes() const { return referTimes_; }
    QButtonGroup* scanMode() const { return scanBox_->modeGroup(); }
    QSpinBox* timeInterval() const { return scanBox_->intervalBox(); }
    QSpinBox* repeatTimes() const { return scanBox_->repeatBox(); }
    QButtonGroup* saveMode() const { return saveBox_->modeGroup(); }
    QLineEdit* fileName() const { return saveBox_->fileEdit(); }
    QCheckBox* overlay() const { return overlay_; }

private:

    TInstrumentTypeParameter profile_;
    TKineticsExamParam initial_;
    TKineticsExamParam result_;
    QButtonGroup* dataMode_ = nullptr;
    QDoubleSpinBox* wave_ = nullptr;
    QSpinBox* timeCount_ = nullptr;
    QSpinBox* timeInternal_ = nullptr;
    QDoubleSpinBox* resultMin_ = nullptr;
    QDoubleSpinBox* resultMax_ = nullptr;
    QComboBox* decimals_ = nullptr;
    QLabel* referLabel_ = nullptr;
    QComboBox* referTimes_ = nullptr;
    TScanModeBox* scanBox_ = nullptr;
    TSaveModeBox* saveBox_ = nullptr;
    QCheckBox* overlay_ = nullptr;
};

}  // namespace absorbix
