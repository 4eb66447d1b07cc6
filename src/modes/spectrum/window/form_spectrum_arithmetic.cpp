/*
 * Two combo boxes list the same page captions and a third lists the four operators; first(),
 * second() and op() return their current indexes. OK runs matching_ on the two page indexes and
 * accepts only when it returns true, otherwise shows a message and stays open; Cancel rejects. The
 * record-based constructor builds the matching test from TSpectrumArithmetic::Matching and
 * delegates to the general constructor, which also serves other page kinds under their own name
 * and title.
 */
#include "modes/spectrum/window/form_spectrum_arithmetic.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "kit/dialogs/dialog_names.h"
#include "modes/spectrum/spectrum_arithmetic.h"
#include "kit/language_file.h"
#include "kit/message_box.h"

namespace absorbix {

TFormSpectrumArithmetic::TFormSpectrumArithmetic(const QStringList& captions,
                                                 const std::vector<std::optional<TSpectrumExamParam>>& params,
                                                 QWidget* parent)
    : TFormSpectrumArithmetic(
          captions,
          [params](int a, int b) {
              // The lambda holds its own copy of `params`, so the test still works after the
              // caller's vector is gone. An index of -1 (an empty combo), an index past the
              // records and a page without a record all fail before Matching is called.
              const int n = static_cast<int>(params.size());
              return a >= 0 && b >= 0 && a < n && b < n && params[size_t(a)] && params[size_t(b)] &&
                     TSpectrumArithmetic::Matching(*params[size_t(a)], *params[size_t(b)]);
          },
          QStringLiteral("FormSpectrumArithmetic"), QStringLiteral("Spectrum Arithmetic"), parent) {}

TFormSpectrumArithmetic::TFormSpectrumArithmetic(const QStringList& captions, std::function<bool(int, int)> matching,
                                                 const QString& objectName, const QString& title, QWidget* parent)
    : LanguageDialog(parent), matching_(std::move(matching)) {
    setObjectName(objectName);
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    first_ = new QComboBox(this);
    first_->setObjectName(QStringLiteral("cbSpectrum1"));
    second_ = new QComboBox(this);
    second_->setObjectName(QStringLiteral("cbSpectrum2"));
    op_ = new QComboBox(this);
    op_->setObjectName(QStringLiteral("cbArithmetic"));
    for (QComboBox* c : {first_, second_}) {
        c->addItems(captions);
        c->setMinimumWidth(180);
    }
    // Each operator's list position is the value passed to OperatorText, so op() returns 0 ... 3
    // in the same numbering.
    for (int i = 0; i < 4; ++i) op_->addItem(TSpectrumArithmetic::OperatorText(i));
    // The last page starts as the first operand and the first page as the second: with three
    // captions, indexes 2 and 0. With no captions both indexes are -1.
    first_->setCurrentIndex(captions.size() - 1);
    second_->setCurrentIndex(0);
    op_->setCurrentIndex(0);
    form->addRow(NamedLabel(this, "lblSpectrum1", QStringLiteral("Spectrum 1：")), first_);
    form->addRow(NamedLabel(this, "lblSpectrum2", QStringLiteral("Spectrum 2：")), second_);
    form->addRow(NamedLabel(this, "lblArithmetic", QStringLiteral("Arithmetic：")), op_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    NameOkCancel(buttons);
    layout->addWidget(buttons);
    // OK's clicked signal goes to okClicked rather than straight to accept, so the matching check
    // decides whether the dialog closes.
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this,
            &TFormSpectrumArithmetic::okClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int TFormSpectrumArithmetic::first() const { return first_->currentIndex(); }
int TFormSpectrumArithmetic::second() const { return second_->currentIndex(); }
int TFormSpectrumArithmetic::op() const { return op_->currentIndex(); }

void TFormSpectrumArithmetic::okClicked() {
    // Choosing the same page twice passes whenever matching_ says so.
    if (!matching_(first(), second())) {
        InformationBox(this, UiText(QStringLiteral("M19"), QStringLiteral("Parameters are not matching")));
        return;
    }
    accept();
}

}  // namespace absorbix
