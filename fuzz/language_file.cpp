// The language file. Whatever the bytes, it opens, the run-time text table
// loads from it, and every text a window asks for is there.
#include <QString>

#include "fuzz_files.h"
#include "kit/language_file.h"
#include "records/ini_file.h"

using namespace absorbix;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::WriteScratchFile(QString::fromLatin1(kLanguageFileName),
                                                std::string(reinterpret_cast<const char*>(data), size));
    SetLanguageType(0);
    if (!OpenLanguageFileAt(path)) fuzz::Fail("a language file that is there opens");
    LoadLanguageTexts();
    (void)LanguageIni().sections();
    for (const char* key : {"M3", "M20", "sDeviceNotReady", "sWavez", "tbData", "Ms18"})
        (void)UiText(QString::fromLatin1(key), {});
    for (uint32_t code : {kMsgNotReady, kMsgRunning, kMsgNotCurve, kMsgZeroDenominator})
        if (MessageText(code).isEmpty()) fuzz::Fail("a message box never shows an empty sentence");
    (void)WavelengthAxisText();
    (void)DataPageCaption(3);
    (void)StatusWavelengthLabel();
    (void)ReferencePlaceText();
    CloseLanguageFile();
    return 0;
}
