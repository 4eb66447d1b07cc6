/*
 * A modal prompt to turn the wavelength by hand. It keeps the wavelength in tenths so retranslate
 * can rebuild the text in whichever language is in use.
 */
#include "kit/dialogs/form_set_wave_length.h"

#include "kit/language_file.h"

namespace absorbix {

TFormSetWaveLength::TFormSetWaveLength(int wavelengthTenths, QWidget* parent)
    : TPromptDialog(QStringLiteral("FormSetWaveLength"), PromptText(wavelengthTenths, false), true, parent),
      wave_(wavelengthTenths) {
    setWindowTitle(QStringLiteral("SetWaveLength"));
}

QString TFormSetWaveLength::PromptText(int wavelengthTenths, bool languageFile) {
    // Tenths are divided by 10 and printed with one decimal in a field of at least four, e.g. 2537
    // gives 253.7 and 55 gives " 5.5".
    const QString value = QString::asprintf("%4.1f", wavelengthTenths / 10.0);
    return languageFile ? QStringLiteral("旋转波长旋钮至 ") + value + QStringLiteral(" nm")
                        : QStringLiteral("Please set wave length to ") + value + QStringLiteral(" nm");
}

void TFormSetWaveLength::retranslate() { setText(PromptText(wave_, UseLanguageFile())); }

}  // namespace absorbix
