#pragma once
// A borderless, centred box with one line of text and, for prompts, an "OK"
// button that closes it with OK. The prompt dialogs answer the runs' prompt
// messages; the wait dialogs only show that something is going on.

#include <QString>

#include "kit/dialogs/language_dialog.h"

class QLabel;
class QPushButton;

namespace absorbix {

class TPromptDialog : public LanguageDialog {
    Q_OBJECT
public:
    // `name` is the object name (the language section), `withOk` adds the
    // OK button.
    TPromptDialog(const QString& name, const QString& text, bool withOk, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    QLabel* label() const { return label_; }
    QPushButton* okButton() const { return ok_; }

private:
    QLabel* label_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace absorbix
