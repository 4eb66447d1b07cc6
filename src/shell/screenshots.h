#pragma once
// Renders the main window and every registered dialog into PNG files, once
// with the built-in English texts and once with the language file, for
// review ("absorbix --screenshots DIR"). Dialogs are added to the list in
// screenshot_list.cpp.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "shell/main_window.h"

class QWidget;

namespace absorbix {

// What a dialog needs to be built for a screenshot.
struct ScreenshotContext {
    TFormMain* mainWindow = nullptr;
    Workstation* workstation = nullptr;
    TSysSettings* settings = nullptr;
    std::shared_ptr<TInstrumentRec> instrument;  // the current instrument (may be null)
    bool languageFile = false;                   // texts from the language file
};

struct ScreenshotEntry {
    QString name;  // file name stem: lower case, no spaces
    // Builds the widget, not yet shown; the caller shows, grabs and deletes
    // it. Returning null skips the entry.
    std::function<QWidget*(const ScreenshotContext&)> make;
};

class ScreenshotRegistry {
public:
    void add(const QString& name, std::function<QWidget*(const ScreenshotContext&)> make) {
        entries_.push_back({name, std::move(make)});
    }
    const std::vector<ScreenshotEntry>& entries() const { return entries_; }

private:
    std::vector<ScreenshotEntry> entries_;
};

// Fills the registry with every dialog built into the program.
void RegisterScreenshots(ScreenshotRegistry& registry);

// Writes DIR/en/<name>.png and DIR/lang/<name>.png, the main window first.
// Each pass runs in a fresh temporary program folder made from the
// installed defaults (LanguageType 1, then 0). `options.port` is ignored:
// the emulator serves the pictures. Returns the process exit code.
int RunScreenshots(const QString& dir, const TFormMain::Options& options);

}  // namespace absorbix
