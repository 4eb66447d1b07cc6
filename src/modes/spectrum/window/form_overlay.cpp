/*
 * Builds the overlay chooser: every entry becomes a checkable list item that starts unchecked, and
 * ticked() later reads back the checked positions. The captions-and-records constructor formats
 * each entry through EntryText, then delegates to the entries constructor, so both paths build the
 * same list. OK and Cancel only accept or reject; the caller reads ticked() afterwards.
 */
#include "modes/spectrum/window/form_overlay.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QVBoxLayout>

#include "kit/dialogs/dialog_names.h"

namespace absorbix {

namespace {
QString Shortest(double v) { return QString::number(v, 'g', 15); }
}  // namespace

namespace {
// Captions past the end of `params` get std::nullopt and show as the bare caption; extra records
// beyond the captions are ignored.
QStringList SpectrumEntries(const QStringList& captions, const std::vector<std::optional<TSpectrumExamParam>>& params) {
    QStringList entries;
    for (int i = 0; i < captions.size(); ++i)
        entries << TFormOverlay::EntryText(captions[i], i < int(params.size()) ? params[size_t(i)] : std::nullopt);
    return entries;
}
}  // namespace

TFormOverlay::TFormOverlay(const QStringList& captions, const std::vector<std::optional<TSpectrumExamParam>>& params,
                           QWidget* parent)
    : TFormOverlay(SpectrumEntries(captions, params), parent) {}

TFormOverlay::TFormOverlay(const QStringList& entries, QWidget* parent) : LanguageDialog(parent) {
    setObjectName(QStringLiteral("FormOverlay"));
    setWindowTitle(QStringLiteral("Overlay"));
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("clbSpectra"));
    for (const QString& entry : entries) {
        auto* item = new QListWidgetItem(entry);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        // Setting a check state is what makes QListWidget draw the item's check box at all.
        item->setCheckState(Qt::Unchecked);
        list_->addItem(item);
    }
    list_->setMinimumWidth(320);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    NameOkCancel(buttons);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// The record holds wavelengths and step in tenths of a nanometre, hence the division by 10:
// WaveMin 1900, WaveMax 9000 and Stepping 5 give "190~900nm    0.5".
QString TFormOverlay::EntryText(const QString& caption, const std::optional<TSpectrumExamParam>& p) {
    if (!p) return caption;
    return caption + QStringLiteral(":  ") + Shortest(p->WaveMin / 10.0) + QStringLiteral("~") +
           Shortest(p->WaveMax / 10.0) + QStringLiteral("nm    ") + Shortest(p->Stepping / 10.0);
}

// Returns an empty vector when nothing is ticked.
std::vector<int> TFormOverlay::ticked() const {
    std::vector<int> out;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked) out.push_back(i);
    return out;
}

void TFormOverlay::setTicked(int index, bool on) {
    // QListWidget::item returns null for an index out of range, so such a call changes nothing.
    if (QListWidgetItem* item = list_->item(index)) item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace absorbix
