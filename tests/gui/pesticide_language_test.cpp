// The pesticide parameter dialog in the language-file interface: every
// label, group, choice and check box comes from the shipped language file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>

#include "instrument/instrument_profile.h"
#include "kit/language_file.h"
#include "modes/pesticide/window/form_pesticide_param.h"

namespace absorbix {
namespace {

// A translated caption has no Latin word left in it ("nm" aside).
bool Latin(QString text) {
    text.remove(QStringLiteral("nm"));
    return text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}")));
}

TEST(PesticideLanguageTest, EveryCaptionOfTheParameterDialogIsTranslated) {
    ASSERT_TRUE(OpenLanguageFileAt(QStringLiteral(ABSORBIX_DEFAULTS_DIR "/language/Chinese GB.ini")));
    SetLanguageType(0);
    TInstrumentTypeParameter profile;
    profile.TypeID = 40;
    profile.CellCount = 8;
    TFormPesticideParam dlg(profile, TPesticideParam{});
    dlg.applyLanguageNow();
    EXPECT_FALSE(Latin(dlg.windowTitle())) << dlg.windowTitle().toStdString();
    for (QLabel* l : dlg.findChildren<QLabel*>())
        EXPECT_FALSE(Latin(l->text())) << l->objectName().toStdString() << ": " << l->text().toStdString();
    for (QGroupBox* g : dlg.findChildren<QGroupBox*>())
        EXPECT_FALSE(Latin(g->title())) << g->objectName().toStdString() << ": " << g->title().toStdString();
    for (QAbstractButton* b : dlg.findChildren<QAbstractButton*>()) {
        // The browse button is dots; OK and Cancel are the toolkit's.
        if (b->objectName().isEmpty() || b->objectName() == QLatin1String("btnBrowse")) continue;
        EXPECT_FALSE(Latin(b->text())) << b->objectName().toStdString() << ": " << b->text().toStdString();
    }
    CloseLanguageFile();
    SetLanguageType(1);
}

}  // namespace
}  // namespace absorbix
