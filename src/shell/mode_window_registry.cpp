/*
 * Keeps the mode-to-creator table and the helpers that map a data file to its mode. ModeWindows
 * builds one registry on first use by calling RegisterModeWindows, and find answers for a mode
 * only when its creator can make a window. ModeForDataFile and DataFileFilter stand apart from the
 * table and work by extension.
 */
#include "shell/mode_window_registry.h"

#include <QFileInfo>

namespace absorbix {

// A mode already present has its creator replaced in place, so each mode holds at most one entry.
void ModeWindowRegistry::add(MeasureMode mode, ModeWindowCreator creator) {
    for (Entry& e : entries_) {
        if (e.mode == mode) {
            e.creator = std::move(creator);
            return;
        }
    }
    entries_.push_back({mode, std::move(creator)});
}

const ModeWindowCreator* ModeWindowRegistry::find(MeasureMode mode) const {
    // An entry with an empty create counts as absent, so has() is false for it too.
    for (const Entry& e : entries_)
        if (e.mode == mode && e.creator.create) return &e.creator;
    return nullptr;
}

void ModeWindowRegistry::clear() { entries_.clear(); }

ModeWindowRegistry& ModeWindows() {
    // A function-local static is initialized once, and thread-safely since C++11, so registration
    // runs on the first call only.
    static ModeWindowRegistry registry = [] {
        ModeWindowRegistry r;
        RegisterModeWindows(r);
        return r;
    }();
    return registry;
}

bool ModeForDataFile(const QString& fileName, MeasureMode* mode) {
    const QString name = fileName.trimmed();
    // The text after the last dot of the file part; a name without a dot
    // has no extension.
    const QString file = QFileInfo(name).fileName();
    // For "run.v2.std" the last dot gives "std"; for "notes" there is no dot and the answer is
    // false.
    const int dot = file.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) return false;
    const QString ext = file.mid(dot + 1);
    static const struct {
        const char* ext;
        MeasureMode mode;
    } kExtensions[] = {
        {"std", MeasureMode::Spectrum}, {"knd", MeasureMode::Kinetics}, {"pmd", MeasureMode::Photometric},
        {"qtd", MeasureMode::Quant},    {"dpt", MeasureMode::DNAProt},  {"adt", MeasureMode::Acidity},
    };
    for (const auto& e : kExtensions) {
        if (ext == QLatin1String(e.ext)) {
            // The mode pointer may be null, which tests the extension alone.
            if (mode) *mode = e.mode;
            return true;
        }
    }
    return false;
}

QString DataFileFilter(bool languageFile) {
    // Qt separates filters with ";;" where the original list used "|"
    // between a description and its pattern.
    if (languageFile) {
        return QStringLiteral(
            "光谱扫描数据文件 (*.std);;动力学测量数据文件 (*.knd);;光度测量数据文件 (*.pmd);;"
            "定量分析数据文件 (*.qtd);;DNA/蛋白质测量数据文件 (*.dpt);;农残测量数据文件 (*.ptd);;"
            "PH绘制数据文件 (*.adt);;所有文件(*.*)");
    }
    return QStringLiteral(
        "Spectrum scan data files (*.std);;Kinetics scan data files (*.knd);;Photometric exam data files (*.pmd);;"
        "Quantify exam data files (*.qtd);;DNA/Protein exam data files (*.dpt);;Pesticide exam data files (*.ptd);;"
        "All files(*.*)");
}

}  // namespace absorbix
