#pragma once
// Base of the program's dialogs: applies the language file the first time
// the dialog is shown (LanguageType 0), then lets the dialog set the texts
// it computes at run time (retranslate), so those win over the file's
// designed captions. With the English interface the dialog uses Arial.

#include <QDialog>

namespace absorbix {

class LanguageDialog : public QDialog {
    Q_OBJECT
public:
    explicit LanguageDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // Applies the language now (the first show does it otherwise).
    void applyLanguageNow();

protected:
    void showEvent(QShowEvent* event) override;
    // Texts that depend on the language and on run-time values.
    virtual void retranslate() {}

private:
    bool languageApplied_ = false;
};

}  // namespace absorbix
