/*
 * Builds the prompt box: a frameless dialog whose whole area is a boxed frame holding a centred,
 * enlarged label and, when asked, an OK button that accepts. The same flag decides modality, so
 * prompts block while wait boxes do not. text and setText read and write that label, which lets
 * derived prompts replace their wording in retranslate.
 */
#include "kit/dialogs/prompt_dialog.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace absorbix {

TPromptDialog::TPromptDialog(const QString& name, const QString& text, bool withOk, QWidget* parent)
    : LanguageDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(name);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(1);
    auto* outer = new QVBoxLayout(this);
    // Zero outer margins let the frame fill the dialog from edge to edge.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(16);
    label_ = new QLabel(text, frame);
    label_->setObjectName(QStringLiteral("lblPrompt"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setMinimumWidth(320);
    QFont f = label_->font();
    // The font is scaled by 1.15, e.g. a 9 pt font becomes about 10.35 pt.
    f.setPointSizeF(f.pointSizeF() * 1.15);
    label_->setFont(f);
    layout->addWidget(label_);
    if (withOk) {
        ok_ = new QPushButton(QStringLiteral("OK"), frame);
        ok_->setObjectName(QStringLiteral("btnOK"));
        ok_->setDefault(true);
        ok_->setMinimumWidth(90);
        // OK only accepts; the runs read that result from the dialog's return code.
        connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
        layout->addWidget(ok_, 0, Qt::AlignHCenter);
    }
    setModal(withOk);
}

QString TPromptDialog::text() const { return label_->text(); }
void TPromptDialog::setText(const QString& text) { label_->setText(text); }

}  // namespace absorbix
