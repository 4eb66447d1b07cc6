#pragma once
// "Spectrum Parameter": the scan parameters of the spectrum window. Page
// "General" edits the record; page "Samples" shows the report's sample
// name and remarks (not written back). OK refuses a wavelength range whose
// end is not above its start and an automatic save without a file name.

#include <QString>

#include "kit/dialogs/save_mode_box.h"
#include "kit/dialogs/scan_mode_box.h"
#include "instrument/instrument_profile.h"
#include "modes/spectrum/spectrum_param.h"
#include "records/print_param.h"
#include "kit/dialogs/language_dialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace absorbix {

class TFormSpectrumParam : public LanguageDialog {
    Q_OBJECT
public:
    TFormSpectrumParam(const TInstrumentTypeParameter& profile, const TSpectrumExamParam& param,
                       const TPrintParam& print, QWidget* parent = nullptr);

    // The OK command: closes with OK when the entries are valid, else shows
    // the error box and stays open.
    void okClicked();
    // The record of the entries (valid after OK).
    const TSpectrumExamParam& param() const { return result_; }
    // The record the entries give now (OK applies the same and validates).
    TSpectrumExamParam collect() const;

    // Presets the display range controls for a data mode.
    void setDataMode(int mode);

    // Stepping values offered, tenths of nm, in list order.
    static constexpr int kSteppings[6] = {50, 20, 10, 5, 2, 1};

    // Controls (tests and the language file).
    QButtonGroup* dataMode() const { return dataMode_; }
    QDoubleSpinBox* waveMin() const { return waveMin_; }
    QDoubleSpinBox* waveMax() const { return waveMax_; }
    QDoubleSpinBox* resultMin() const { return resultMin_; }
    QDoubleSpinBox* resultMax() const { return resultMax_; }
    QComboBox* stepping() const { return stepping_; }
    QComboBox* scanSpeed() const { return speed_; }
    QComboBox* referTimes() const { return referTimes_; }
    QComboBox* decimals() const { return decimals_; }
    QButtonGroup* scanMode() const { return scanBox_->modeGroup(); }
    QSpinBox* timeInterval() const { return scanBox_->intervalBox(); }
    QSpinBox* repeatTimes() const { return scanBox_->repeatBox(); }
    QButtonGroup* saveMode() const { return saveBox_->modeGroup(); }
    QLineEdit* fileName() const { return saveBox_->fileEdit(); }
    // The sample's name and remarks as typed on the "Samples" page.
    QString sampleName() const;
    QString remarks() const;
    QCheckBox* overlay() const { return overlay_; }
    QTabWidget* pages() const { return pages_; }

private:

    TInstrumentTypeParameter profile_;
    TSpectrumExamParam initial_;
    TSpectrumExamParam result_;
    QTabWidget* pages_ = nullptr;
    QButtonGroup* dataMode_ = nullptr;
    QDoubleSpinBox* waveMin_ = nullptr;
    QDoubleSpinBox* waveMax_ = nullptr;
    QDoubleSpinBox* resultMin_ = nullptr;
    QDoubleSpinBox* resultMax_ = nullptr;
    QComboBox* stepping_ = nullptr;
    QComboBox* speed_ = nullptr;
    QLabel* referLabel_ = nullptr;
    QComboBox* referTimes_ = nullptr;
    QComboBox* decimals_ = nullptr;
    TScanModeBox* scanBox_ = nullptr;
    TSaveModeBox* saveBox_ = nullptr;
    QLineEdit* sample_ = nullptr;
    QLineEdit* remarks_ = nullptr;
    QCheckBox* overlay_ = nullptr;
};

}  // namespace absorbix
