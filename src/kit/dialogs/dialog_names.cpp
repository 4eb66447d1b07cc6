#include "kit/dialogs/dialog_names.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>

namespace absorbix {

// Helpers that set the object names the language file uses to find captioned controls.
QLabel* NamedLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

void NameOkCancel(QDialogButtonBox* buttons) {
    // button() gives null for a standard button the box does not have, so each name is set only
    // when its button exists.
    if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setObjectName(QStringLiteral("btnOK"));
    if (QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel))
        cancel->setObjectName(QStringLiteral("btnCancel"));
}

}  // namespace absorbix
