#pragma once
// The file dialogs of the windows: a name to save under or a file to open,
// starting in a folder. Tests replace the chooser to answer them; an empty
// name means the user cancelled.

#include <QString>
#include <functional>

class QWidget;

namespace absorbix {

enum class FileChoice { Save, Open };

using FileChooser = std::function<QString(FileChoice choice, const QString& folder, const QString& filter)>;

// An empty chooser restores the file dialogs. The dialogs start in the
// folder the user last chose a file in (see UiMemory), else in `folder`.
void SetFileChooser(FileChooser chooser);
QString ChooseFile(QWidget* parent, FileChoice choice, const QString& folder, const QString& filter);
QString ChooseSaveFile(QWidget* parent, const QString& folder, const QString& filter);
QString ChooseOpenFile(QWidget* parent, const QString& folder, const QString& filter);

}  // namespace absorbix
