#pragma once
// Small helpers for the mode dialogs: every control with a caption gets
// an object name, so the language file can reach it.

#include <QString>

class QDialogButtonBox;
class QLabel;
class QWidget;

namespace absorbix {

// A label with an object name (for form rows).
QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text);
// Names the OK and Cancel buttons of a button box "btnOK" and "btnCancel".
void NameOkCancel(QDialogButtonBox* buttons);

}  // namespace absorbix
