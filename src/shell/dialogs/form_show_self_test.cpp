#include "shell/dialogs/form_show_self_test.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace absorbix {

// Builds a two-column grid of kMaxItems item/result label rows, all hidden, plus an OK button that
// accepts the dialog. setItem names and reveals a row, and setResult fills the row's result cell.
// Both ignore indexes outside 0..kMaxItems-1.
TFormShowSelfTest::TFormShowSelfTest(QWidget* parent)
    : LanguageDialog(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("FormShowSelfTest"));
    setWindowTitle(QStringLiteral("Initialization"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(40);
    grid->setVerticalSpacing(8);
    for (int i = 0; i < kMaxItems; ++i) {
        items_[i] = new QLabel(this);
        results_[i] = new QLabel(this);
        items_[i]->setMinimumWidth(140);
        results_[i]->setMinimumWidth(40);
        // Rows stay hidden until setItem is called, so a run with fewer items shows no empty rows.
        items_[i]->hide();
        results_[i]->hide();
        grid->addWidget(items_[i], i, 0);
        grid->addWidget(results_[i], i, 1);
    }
    layout->addLayout(grid);
    layout->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    setMinimumWidth(280);
}

void TFormShowSelfTest::setItem(int i, const QString& label) {
    if (i < 0 || i >= kMaxItems) return;
    items_[i]->setText(label);
    items_[i]->show();
    results_[i]->show();
}

void TFormShowSelfTest::setResult(int i, bool failed) {
    if (i < 0 || i >= kMaxItems) return;
    results_[i]->setText(failed ? QStringLiteral("ERR") : QStringLiteral("OK"));
    // An empty style sheet clears the red style that an earlier ERR left on the same row.
    results_[i]->setStyleSheet(failed ? QStringLiteral("color: red; font-weight: bold;") : QString());
    // The result shows even when setItem was never called for this row; the item label then stays
    // blank.
    results_[i]->show();
}

}  // namespace absorbix
