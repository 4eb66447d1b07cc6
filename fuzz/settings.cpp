// Settings.ini, a model profile and UVDevice.ini: the files a program
// folder holds, as the program reads them at start. The input is up to three
// files separated by a line "=====": Settings.ini, "Instrument
// Settings/Model.ini" and "Instrument Settings/UVDevice.ini" (a part left
// out is a file that is not there).
//
// Whatever the bytes: the store loads and saves, and once it has saved,
// a store loading what it saved saves the same bytes again (a file never
// grows or keeps changing by being saved); profiles and the cell count read, and a cell count
// written reads back.
#include <QString>

#include "fuzz_files.h"
#include "instrument/instrument_profile.h"
#include "modes/mode_settings.h"
#include "records/sys_settings.h"

using namespace absorbix;

namespace {

const QString kSettings = QStringLiteral("program/Settings.ini");
const QString kProfile = QStringLiteral("program/Instrument Settings/Model.ini");
const QString kDevice = QStringLiteral("program/Instrument Settings/UVDevice.ini");

void Place(const QString& relativePath, const std::vector<std::string>& parts, size_t index) {
    if (index < parts.size())
        fuzz::WriteScratchFile(relativePath, parts[index]);
    else
        fuzz::RemoveScratchFile(relativePath);
}

std::string LoadAndSave(const QString& folder) {
    TSysSettings store(folder);
    RegisterModeSettings(store);
    store.Load();
    QStringList colors;
    store.ReadChannelColors(colors);
    if (!store.Save()) fuzz::Fail("the settings store saves");
    return fuzz::ReadFileBytes(store.IniPath());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto parts = fuzz::SplitParts(std::string(reinterpret_cast<const char*>(data), size));
    Place(kSettings, parts, 0);
    Place(kProfile, parts, 1);
    Place(kDevice, parts, 2);
    const QString folder = fuzz::ScratchFolder() + QStringLiteral("/program");

    // The first save may still lay out blank lines around comments the way
    // the ini library writes them; from then on the file stays as it is.
    LoadAndSave(folder);
    const std::string second = LoadAndSave(folder);
    const std::string third = LoadAndSave(folder);
    if (second != third) fuzz::Fail("once saved, a file saves to the same bytes again");

    TProfileList profiles;
    if (!LoadProfiles(folder, profiles)) fuzz::Fail("the profiles of an existing folder load");
    for (const auto& p : profiles) {
        (void)FindProfileByType(p->TypeID, profiles);
        (void)FindProfileByName(p->Name, profiles);
        (void)SelfTestItemLabels(p->TypeID);
    }
    const QString profilesDir = folder + QStringLiteral("/Instrument Settings");
    const int cells = ReadDeviceCellCount(profilesDir);
    if (WriteDeviceCellCount(profilesDir, cells) && ReadDeviceCellCount(profilesDir) != cells)
        fuzz::Fail("a cell count written reads back");
    return 0;
}
