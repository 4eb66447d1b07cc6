/*
 * Applies the language once per dialog, either on the first show or earlier through a direct call.
 */
#include "kit/dialogs/language_dialog.h"

#include <QShowEvent>

#include "kit/language_file.h"

namespace absorbix {

LanguageDialog::LanguageDialog(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void LanguageDialog::applyLanguageNow() {
    // The flag makes later shows skip this step, so texts set after the first pass are not
    // overwritten.
    if (languageApplied_) return;
    languageApplied_ = true;
    if (UseLanguageFile()) ApplyLanguage(this);
    // retranslate runs whether or not the language file is in use, so computed texts are set
    // either way.
    retranslate();
}

void LanguageDialog::showEvent(QShowEvent* event) {
    applyLanguageNow();
    QDialog::showEvent(event);
}

}  // namespace absorbix
