#pragma once
// The dialog "Overlay": one check entry per spectrum page; the ticked pages
// are drawn together in the overlay plot. OK is accepted with any choice,
// none ticked included.

#include <QStringList>
#include <optional>
#include <vector>

#include "modes/spectrum/spectrum_param.h"
#include "kit/dialogs/language_dialog.h"

class QListWidget;

namespace absorbix {

class TFormOverlay : public LanguageDialog {
    Q_OBJECT
public:
    TFormOverlay(const QStringList& captions, const std::vector<std::optional<TSpectrumExamParam>>& params,
                 QWidget* parent = nullptr);
    // One entry per page, its text given (the kinetics window's pages).
    explicit TFormOverlay(const QStringList& entries, QWidget* parent = nullptr);

    // "Data1:  200~1100nm    1": caption, range and step in nm.
    static QString EntryText(const QString& caption, const std::optional<TSpectrumExamParam>& param);
    // Indices of the ticked entries, in list order.
    std::vector<int> ticked() const;
    void setTicked(int index, bool on);

    QListWidget* list() const { return list_; }

private:
    QListWidget* list_ = nullptr;
};

}  // namespace absorbix
