// The photometric parameter dialog in the language-file interface: every
// label of both tabs comes from the shipped language file.
#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>

#include "instrument/instrument_profile.h"
#include "kit/language_file.h"
#include "modes/photometric/window/form_photometric_param.h"

namespace absorbix {
namespace {

TEST(PhotometricLanguageTest, EveryLabelOfTheParameterDialogIsTranslated) {
    ASSERT_TRUE(OpenLanguageFileAt(QStringLiteral(ABSORBIX_DEFAULTS_DIR "/language/Chinese GB.ini")));
    SetLanguageType(0);
    for (int typeId : {10, 11}) {
        SCOPED_TRACE(typeId);
        TInstrumentTypeParameter profile;
        profile.TypeID = static_cast<int16_t>(typeId);
        profile.CellCount = 8;
        TFormPhotometricParam dlg(profile, TPhotometricParam{});
        dlg.applyLanguageNow();
        const QList<QLabel*> labels = dlg.findChildren<QLabel*>();
        ASSERT_FALSE(labels.isEmpty());
        int named = 0;
        for (QLabel* l : labels) {
            if (l->objectName().isEmpty()) continue;
            ++named;
            // A translated caption has no Latin word left in it ("nm" aside).
            QString text = l->text();
            text.remove(QStringLiteral("nm"));
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[A-Za-z]{2,}"))))
                << l->objectName().toStdString() << ": " << l->text().toStdString();
        }
        // Each label is reachable by name: none is left without one.
        EXPECT_EQ(named, labels.size());
        for (const char* name : {"lblTimeInterval", "lblRepeatTimes", "lblDataFile", "lblScanSpeed", "lblDecimals",
                                 "lblTitle", "lblFormula"})
            EXPECT_NE(dlg.findChild<QLabel*>(QString::fromLatin1(name)), nullptr) << name;
    }
    CloseLanguageFile();
    SetLanguageType(1);
}

}  // namespace
}  // namespace absorbix
