/*
 * Routes every file dialog through one function-local chooser. When a FileChooser is installed it
 * answers in place of QFileDialog. ChooseFile takes the start folder from UiMemory, asks the
 * chooser or the Qt save or open dialog, and hands the chosen name back to UiMemory.
 * ChooseSaveFile and ChooseOpenFile only fix the choice.
 */
#include "kit/file_chooser.h"

#include <QFileDialog>

#include "kit/ui_memory.h"

namespace absorbix {
namespace {

FileChooser& Chooser() {
    // Built on first use, and shared by every call in the process.
    static FileChooser chooser;
    return chooser;
}

}  // namespace

void SetFileChooser(FileChooser chooser) { Chooser() = std::move(chooser); }

QString ChooseFile(QWidget* parent, FileChoice choice, const QString& folder, const QString& filter) {
    // Every file dialog starts where the user last chose a file.
    const QString start = UiMemory::instance().startFolder(folder);
    QString name;
    if (Chooser())
        name = Chooser()(choice, start, filter);
    else if (choice == FileChoice::Save)
        name = QFileDialog::getSaveFileName(parent, QString(), start, filter);
    else
        name = QFileDialog::getOpenFileName(parent, QString(), start, filter);
    // Called with the cancel result too, so UiMemory also receives an empty name.
    UiMemory::instance().rememberFolderOf(name);
    return name;
}

QString ChooseSaveFile(QWidget* parent, const QString& folder, const QString& filter) {
    return ChooseFile(parent, FileChoice::Save, folder, filter);
}

QString ChooseOpenFile(QWidget* parent, const QString& folder, const QString& filter) {
    return ChooseFile(parent, FileChoice::Open, folder, filter);
}

}  // namespace absorbix
