#pragma once
// The measurement windows the main window can open, by mode. Each mode's
// window registers a creator in RegisterModeWindows (mode_window_list.cpp);
// a mode without a creator has its actions disabled and its data files open
// nothing.

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "kit/mode_window_context.h"
#include "records/run_journal_reader.h"

class QWidget;

namespace absorbix {


// Measurement modes, numbered as the data-file type codes (ChangeExamFileExt).
enum class MeasureMode : int {
    Spectrum = 1,
    Kinetics = 2,
    Photometric = 3,
    Quant = 4,
    DNAProt = 5,
    Pesticide = 6,
    Acidity = 7,
};

inline constexpr MeasureMode kAllMeasureModes[] = {MeasureMode::Spectrum, MeasureMode::Photometric,
                                                   MeasureMode::Kinetics, MeasureMode::Quant,
                                                   MeasureMode::DNAProt,  MeasureMode::Acidity,
                                                   MeasureMode::Pesticide};

struct ModeWindowCreator {
    // Makes the window (not yet shown); the main window puts it into its MDI
    // area. Returning null opens nothing.
    std::function<QWidget*(const ModeWindowContext&)> create;
    // Loads a data file into a window made by `create`; false when the file
    // could not be loaded (the window reports why). May be empty for modes
    // without data files.
    std::function<bool(QWidget* window, const QString& fileName)> loadFile;
    // Puts the points of a run that did not end (its journal) on pages of a
    // window made by `create`, unsaved; false when nothing could be put
    // there. Empty for modes whose runs keep no journal.
    std::function<bool(QWidget* window, const TJournalContents& journal)> recoverRun;
};

class ModeWindowRegistry {
public:
    void add(MeasureMode mode, ModeWindowCreator creator);
    const ModeWindowCreator* find(MeasureMode mode) const;
    bool has(MeasureMode mode) const { return find(mode) != nullptr; }
    void clear();

private:
    struct Entry {
        MeasureMode mode;
        ModeWindowCreator creator;
    };
    std::vector<Entry> entries_;
};

// The program's registry, filled on first use by RegisterModeWindows.
ModeWindowRegistry& ModeWindows();
// Adds the creator of every measurement window built into the program.
void RegisterModeWindows(ModeWindowRegistry& registry);

// The mode whose data file a name is, by its extension compared
// case-sensitively: std, knd, pmd, qtd, dpt, adt. Other extensions (ptd
// included) give false.
bool ModeForDataFile(const QString& fileName, MeasureMode* mode);

// The open-dialog filter for data files, English or language-file texts.
QString DataFileFilter(bool languageFile);

}  // namespace absorbix
