#pragma once
// Result of the initialization: up to eight item/result label pairs, hidden
// until the main window names an item; each result reads "OK" or, in red,
// "ERR". It stays above the main window, as its dialog, but never above a
// box that waits for the user; "OK" closes it.

#include <QString>
#include <array>

#include "kit/dialogs/language_dialog.h"

class QLabel;

namespace absorbix {

class TFormShowSelfTest : public LanguageDialog {
    Q_OBJECT
public:
    static constexpr int kMaxItems = 8;
    explicit TFormShowSelfTest(QWidget* parent = nullptr);

    // Names and shows item i (0..7); out-of-range indexes are ignored.
    void setItem(int i, const QString& label);
    // Shows the result of item i: "ERR" in red when failed, else "OK".
    void setResult(int i, bool failed);
    QLabel* itemLabel(int i) const { return items_.at(i); }
    QLabel* resultLabel(int i) const { return results_.at(i); }

private:
    std::array<QLabel*, kMaxItems> items_{};
    std::array<QLabel*, kMaxItems> results_{};
};

}  // namespace absorbix
